#pragma once
// Number and flag texts as the game shows and logs them.
#include <string>

namespace helpers {

// The shortest text that reads back as the same float; whole values carry no decimals
// ("7", "2.5", "1E+07", "1E-05").
std::string FormatFloat(float value);

// Two decimals, at least one integer digit ("0.50", "12.00"); halves round away from zero.
std::string FormatFloat2(float value);

// The value rounded to two decimals by formatting it as FormatFloat2 does and reading it back.
float Round2(float value);

// "True" or "False".
const char* FormatBool(bool value);

}  // namespace helpers
