#pragma once
// Numbers as the UI shows them: whole values without decimals, others with up to two.
#include <string>

namespace ui {
std::string NumberText(double value);
}
