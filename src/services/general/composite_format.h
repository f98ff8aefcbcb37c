#pragma once
// Composite formatting: "{0}", "{1}", ... in a format text replaced by the texts of the
// arguments; "{{" and "}}" stand for single braces. A placeholder whose index has no
// argument, or that is not a number, stays as written.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "helpers/text_format.h"

namespace services {

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& args);

// An argument's text: numbers as the game writes them, flags as "True" and "False".
inline std::string FormatArgument(std::string_view text) { return std::string(text); }
inline std::string FormatArgument(const char* text) { return text ? text : ""; }
inline std::string FormatArgument(bool value) { return helpers::FormatBool(value); }
inline std::string FormatArgument(float value) { return helpers::FormatFloat(value); }
std::string FormatArgument(double value);
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string FormatArgument(T value) {
    return std::to_string(value);
}

template <class... Args>
std::string CompositeFormat(std::string_view format, const Args&... args) {
    return CompositeFormat(format, std::vector<std::string>{FormatArgument(args)...});
}

}  // namespace services
