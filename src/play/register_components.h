#pragma once
// Makes the game scene's components (manager, root, play holder) known to scene and template
// files by class name.
namespace play {
void RegisterComponents();
}
