#pragma once
// JSON text from content, parsed without trusting its shape: nesting past
// limits::kJsonDepth is refused, so no later step (copy, check, build) can run out of stack.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/content_limits.h"

namespace engine {

// The document, or nothing. why is then empty for a text that is not JSON, or says why a
// well-formed one is refused ("nested deeper than 256 levels").
std::optional<nlohmann::json> ParseJson(const std::string& text, std::string& error,
                                        int maxDepth = limits::kJsonDepth);

// A number read into T: false when value is not a number or lies outside T's range (NaN
// included), so a converted value is always defined.
template <class T>
bool NumberAs(const nlohmann::json& value, T& out);

}  // namespace engine
