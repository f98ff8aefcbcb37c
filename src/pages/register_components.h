#pragma once
// Makes the pages' components (the floating tips) known to scene and template files by class name.
namespace pages {
void RegisterComponents();
}
