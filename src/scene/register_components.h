#pragma once
// Makes the scene behaviours known to scene files by class name.
namespace scene {
void RegisterComponents();
}
