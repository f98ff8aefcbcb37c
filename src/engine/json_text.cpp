/*
 * Turns text into a JSON document with a limit on nesting, and JSON numbers into C++ ones with a
 * range check. Both report failure through the return value, and NumberAs leaves out untouched
 * when it fails.
 */
#include "engine/json_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

std::optional<nlohmann::json> ParseJson(const std::string& text, std::string& why, int maxDepth) {
    bool tooDeep = false;
    // Values below the limit are dropped as they are parsed, so a deep text costs no memory.
    auto keep = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Depth counts from 0 at the outermost value: with maxDepth 1, the number in [[1]] is at
        // depth 2 and is refused. The flag stays set, so everything after it is dropped too.
        if (depth > maxDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json doc = nlohmann::json::parse(text, keep, false);
    // Tested before is_discarded, because dropping values can itself discard the document and the
    // reason would be lost.
    if (tooDeep) {
        why = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    if (doc.is_discarded()) {
        why.clear();
        return std::nullopt;
    }
    return doc;
}

template <class T>
bool NumberAs(const nlohmann::json& value, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // Read unsigned so that values above the int64 range do not turn negative; 3000000000
            // is refused for int, whose maximum is 2147483647.
            auto v = value.get<std::uint64_t>();
            if (std::is_integral_v<T> && v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        auto v = value.get<std::int64_t>();
        if constexpr (std::is_integral_v<T>) {
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (!value.is_number_float()) return false;
    double v = value.get<double>();
    // NaN compares false with both bounds and would slip through the range test below.
    if (!std::isfinite(v)) return false;
    // The bounds of int, float and double are exact as doubles.
    if (v < static_cast<double>(std::numeric_limits<T>::lowest()) || v > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    // For int the fraction is cut off: 2.7 gives 2 and -2.7 gives -2.
    out = static_cast<T>(v);
    return true;
}

// The template body is only in this file, so another T needs its own line here to link.
template bool NumberAs<int>(const nlohmann::json&, int&);
template bool NumberAs<float>(const nlohmann::json&, float&);
template bool NumberAs<double>(const nlohmann::json&, double&);

}  // namespace engine
