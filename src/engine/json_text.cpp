/*
 * Parses JSON text into a DOM while bounding its nesting, and reads numbers out of the result with
 * a range check. ParseJson drives the library's SAX parser with DepthBoundDom, which forwards each
 * event to the library's own builder and counts open containers. When an event returns false the
 * parse ends, and ParseJson tells a depth refusal from malformed text by the tooDeep flag.
 */
#include "engine/json_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// nlohmann's DOM builder behind a depth count. Its callback parser would do the same but walks
// the parent object again each time a child closes, which makes a large object quadratic; this
// stays linear in the text. A container past the limit stops the parse before it is built.
class DepthBoundDom {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    // The false turns the builder's exceptions off, so malformed text comes back as a false result
    // from sax_parse.
    DepthBoundDom(nlohmann::json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(nlohmann::json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(nlohmann::json::binary_t& v) { return dom_.binary(v); }
    bool key(std::string& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return Open() && dom_.start_object(n); }
    bool start_array(std::size_t n) { return Open() && dom_.start_array(n); }
    // Closing gives the level back, so siblings do not add up: [[],[]] reaches depth 2, not 3.
    bool end_object() { return --depth_, dom_.end_object(); }
    bool end_array() { return --depth_, dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& ex) {
        return dom_.parse_error(at, token, ex);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    // Runs before the builder sees the container. With maxDepth 2, the third bracket of [[[ raises
    // depth_ to 3, sets tooDeep_ and ends the parse.
    bool Open() {
        if (++depth_ > maxDepth_) tooDeep_ = true;
        return !tooDeep_;
    }

    Dom dom_;
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(const std::string& text, std::string& error, int maxDepth) {
    nlohmann::json doc;
    DepthBoundDom sax(doc, maxDepth);
    const bool parsed = nlohmann::json::sax_parse(text, &sax);
    // Tested first because a depth refusal also makes sax_parse return false. Text after the
    // refused bracket is not read, so a syntax error there goes unreported.
    if (sax.tooDeep()) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    if (!parsed) {
        // Drops any message the caller's string already held; on success the string is left
        // untouched.
        error.clear();
        return std::nullopt;
    }
    return doc;
}

template <class T>
bool NumberAs(const nlohmann::json& value, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so this branch takes most of them:
        // 3000000000 read as int exceeds 2147483647 and is refused.
        if (value.is_number_unsigned()) {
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
    // NaN compares false with both bounds below, so the range test alone would let it through.
    if (!std::isfinite(v)) return false;
    // The bounds of int, float and double are exact as doubles.
    if (v < static_cast<double>(std::numeric_limits<T>::lowest()) || v > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    // For int this drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    out = static_cast<T>(v);
    return true;
}

// The template body is visible only here, so a further T needs its own line to link.
template bool NumberAs<int>(const nlohmann::json&, int&);
template bool NumberAs<float>(const nlohmann::json&, float&);
template bool NumberAs<double>(const nlohmann::json&, double&);

}  // namespace engine
