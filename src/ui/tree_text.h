#pragma once
// One line describing a UI tree, for the control channel and logs:
//   name:type="text" [child, child, ...]   (hidden objects carry "(hidden)")
#include <string>

#include "ui/object.h"

namespace ui {
std::string TreeText(UIObject& object);
}
