#include "app/game_start.h"

#include "content/hot_update.h"
#include "content/register_components.h"
#include "engine/engine_components.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "frame/start_game.h"
#include "game/components.h"
#include "game/scene_components.h"
#include "pages/tips_components.h"
#include "scene/components.h"

namespace app {

// Every component type a scene or template file may name, before the first file is read.
void StartGame() {
    engine::RegisterEngineComponents();
    game::RegisterComponents();
    game::RegisterSceneComponents();
    content::RegisterComponents();
    content::RegisterHotUpdateComponents();
    frame::RegisterBootComponents();
    pages::RegisterTipsComponents();
    scene::RegisterComponents();
    if (!engine::World::Current().scenes().LoadScene("Boot")) engine::Log::Error("the boot scene \"Boot\" cannot be loaded");
}

}  // namespace app
