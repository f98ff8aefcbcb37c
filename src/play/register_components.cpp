#include "play/register_components.h"

#include "engine/template.h"
#include "play/game.h"
#include "play/game_mgr.h"
#include "play/game_ui.h"

namespace play {

void RegisterComponents() {
    engine::ComponentRegistry::Register<GameMgr>("GameMgr");
    engine::ComponentRegistry::Register<Game>("Game");
    engine::ComponentRegistry::Register<GameUI>("GameUI");
}

}  // namespace play
