/*
 * Registers GameMgr with the engine's component registry under its class name.
 */
#include "game/components.h"

#include "engine/template.h"
#include "game/game_mgr.h"

namespace game {

void RegisterComponents() { engine::ComponentRegistry::Register<GameMgr>("GameMgr"); }

}  // namespace game
