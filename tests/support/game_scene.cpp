/*
 * Prepares a world holding the game scene: component types are registered and the game state is
 * reset before loading, then one frame is run.
 */
#include "support/game_scene.h"

#include "engine/engine_components.h"
#include "engine/scene.h"
#include "game/components.h"
#include "game/game_state_mgr.h"
#include "game/scene_components.h"
#include "pages/tips_components.h"
#include "scene/components.h"

namespace testing_support {

// The state machine is assigned over in place, so Instance() keeps returning the same object.
void RegisterGameSceneComponents() {
    engine::RegisterEngineComponents();
    game::RegisterComponents();
    game::RegisterSceneComponents();
    pages::RegisterTipsComponents();
    scene::RegisterComponents();
    *game::GameStateMgr::Instance() = game::GameStateMgr();
}

bool StartGameScene(Harness& h) {
    RegisterGameSceneComponents();
    if (!h.world().scenes().LoadScene("GameScene")) return false;
    h.Step();
    return true;
}

nlohmann::json GameSceneJson() {
    // A missing file reads as empty text, which parse rejects with an exception.
    return nlohmann::json::parse(ReadFile(std::filesystem::path(SourceResources()) / "Scenes/GameScene.json"));
}

}  // namespace testing_support
