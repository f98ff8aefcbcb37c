#pragma once
// Makes the game scene's own components (root, play holder) known to scene files by class name.
namespace game {
void RegisterSceneComponents();
}
