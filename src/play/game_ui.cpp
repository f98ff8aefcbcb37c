/*
 * Collects the UI components listed in the scene data and passes each play call on to them in list
 * order.
 */
#include "play/game_ui.h"

#include "engine/template.h"

namespace play {

void GameUI::ReadFields(const engine::Fields& fields) {
    for (engine::GameObject* go : fields.GetObjects("m_UIObject"))
        if (auto* c = go->GetComponent<frame::BaseUI>()) m_UIObject.emplace_back(c);
}

void GameUI::InitGameUI() {
    ForEach([](frame::BaseUI& c) { c.Init(); });
}

void GameUI::StartPlay() {
    ForEach([](frame::BaseUI& c) { c.StartPlay(); });
}

void GameUI::StopPlay() {
    ForEach([](frame::BaseUI& c) { c.StopPlay(); });
}

void GameUI::Clear() {
    // Each component is stopped before it is cleared, and before the next one is touched.
    ForEach([](frame::BaseUI& c) {
        c.StopPlay();
        c.Clear();
    });
}

}  // namespace play
