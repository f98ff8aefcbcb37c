#pragma once
// Loads the game scene ("Scenes/GameScene") with every component type its file names, and
// runs its start steps.
#include <nlohmann/json.hpp>

#include <string>

#include "support/harness.h"

namespace testing_support {

// Registers the engine's, the game's, the tips' and the scene behaviours' component types and
// resets the game-state machine, so that each test starts from a fresh run.
void RegisterGameSceneComponents();
// Loads the scene and steps one frame; false when the scene did not load.
bool StartGameScene(Harness& h);
// The real scene file of the source tree.
nlohmann::json GameSceneJson();

}  // namespace testing_support
