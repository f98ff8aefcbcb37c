#pragma once
// Makes the game's scene components known to scene and template files by class name.
namespace game {
void RegisterComponents();
}
