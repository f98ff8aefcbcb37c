/*
 * Brings a Harness's world to a running game scene: component types are registered before the
 * scene that names them is loaded, and one frame is then stepped.
 */
#include "support/game_scene.h"

#include "engine/register_components.h"
#include "engine/scene.h"
#include "pages/register_components.h"
#include "play/register_components.h"
#include "scene/register_components.h"

namespace testing_support {

void RegisterGameSceneComponents() {
    engine::RegisterComponents();
    play::RegisterComponents();
    pages::RegisterComponents();
    scene::RegisterComponents();
}

bool StartGameScene(Harness& h) {
    RegisterGameSceneComponents();
    if (!h.world().scenes().LoadScene("GameScene")) return false;
    h.Step();
    return true;
}

nlohmann::json GameSceneJson() {
    // A missing file reads as an empty string, on which parse throws.
    return nlohmann::json::parse(ReadFile(std::filesystem::path(SourceResources()) / "Scenes/GameScene.json"));
}

}  // namespace testing_support
