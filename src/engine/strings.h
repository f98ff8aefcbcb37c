#pragma once
// Text helpers every layer shares.
#include <string>
#include <string_view>

namespace engine {

// A-Z to a-z; other bytes (UTF-8 ones included) stay as they are.
std::string AsciiLower(std::string_view text);

}  // namespace engine
