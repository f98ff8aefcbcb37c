#pragma once
// Makes the floating-tips components known to scene and template files by class name.
namespace pages {
void RegisterTipsComponents();
}
