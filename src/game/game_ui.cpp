/*
 * Passes each play phase call on to a list of UI components, in the order the field data names
 * them. ReadFields has to fill the list first; until then the calls do nothing.
 */
#include "game/game_ui.h"

#include "engine/template.h"

namespace game {

void GameUI::ReadFields(const engine::Fields& fields) {
    // Objects without a BaseUI component are skipped silently.
    for (engine::GameObject* go : fields.GetObjects("m_UIObject"))
        if (auto* c = go->GetComponent<frame::BaseUI>()) m_UIObject.emplace_back(c);
}

// Returns a fresh list without the references that no longer hold a component, so callers can use
// each pointer unchecked.
std::vector<frame::BaseUI*> GameUI::Listed() const {
    std::vector<frame::BaseUI*> out;
    for (auto& ref : m_UIObject)
        if (ref) out.push_back(ref.get());
    return out;
}

void GameUI::InitGameUI() {
    for (frame::BaseUI* c : Listed()) c->Init();
}

void GameUI::StartPlay() {
    for (frame::BaseUI* c : Listed()) c->StartPlay();
}

void GameUI::StopPlay() {
    for (frame::BaseUI* c : Listed()) c->StopPlay();
}

void GameUI::Clear() {
    for (frame::BaseUI* c : Listed()) {
        c->StopPlay();
        c->Clear();
    }
}

}  // namespace game
