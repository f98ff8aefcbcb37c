/*
 * Registers both classes, which has to happen before a scene naming them is loaded.
 */
#include "game/scene_components.h"

#include "engine/template.h"
#include "game/game.h"
#include "game/game_ui.h"

namespace game {

void RegisterSceneComponents() {
    engine::ComponentRegistry::Register<Game>("Game");
    engine::ComponentRegistry::Register<GameUI>("GameUI");
}

}  // namespace game
