#pragma once
// Makes the engine's own component types known to scene and template files by name.
namespace engine {
void RegisterComponents();
}
