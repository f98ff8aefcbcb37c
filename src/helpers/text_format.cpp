#include "helpers/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace helpers {
namespace {

// A finite value as significant digits and a decimal exponent: value = 0.d1d2d3... x 10^scale.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros, "0" for zero
    int scale = 0;
};

Decimal Split(const char* text) {
    // text is "-d.ddde+XX" as printed in scientific form
    Decimal d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    const char* e = p;
    while (*e && *e != 'e') {
        if (*e != '.') d.digits += *e;
        ++e;
    }
    int exponent = *e ? std::atoi(e + 1) : 0;
    d.scale = exponent + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.scale = 0;
    return d;
}

std::string Special(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string Exponent(int e) {
    std::string s = e < 0 ? "E-" : "E+";
    int a = e < 0 ? -e : e;
    if (a < 10) s += '0';
    return s + std::to_string(a);
}

}  // namespace

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) return Special(value);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *res.ptr = '\0';
    Decimal d = Split(buf);
    std::string out = d.negative ? "-" : "";
    // Plain notation while the exponent stays within the float's usual precision.
    const int maxDigits = std::max<int>(static_cast<int>(d.digits.size()), 7);
    if (d.digits == "0") return out + "0";
    if (d.scale > maxDigits || d.scale < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        return out + Exponent(d.scale - 1);
    }
    if (d.scale <= 0) return out + "0." + std::string(-d.scale, '0') + d.digits;
    if (static_cast<int>(d.digits.size()) <= d.scale)
        return out + d.digits + std::string(d.scale - d.digits.size(), '0');
    return out + d.digits.substr(0, d.scale) + "." + d.digits.substr(d.scale);
}

std::string FormatFloat2(float value) {
    if (!std::isfinite(value)) return Special(value);
    // Seven significant digits first, as a float is shown, then round those digits to two
    // decimals; rounding the binary value directly would turn 2.675 into 2.67.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    Decimal d = Split(buf);
    // Digits of the integer part and two decimals, as a whole number of hundredths.
    std::string digits = d.digits == "0" ? "" : d.digits;
    const int keep = d.scale + 2;  // digits that stay
    std::string kept;
    bool roundUp = false;
    if (keep >= 0) {
        kept = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
        if (static_cast<int>(kept.size()) < keep) kept += std::string(keep - kept.size(), '0');
        roundUp = static_cast<int>(digits.size()) > keep && digits[keep] >= '5';
    }
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[i];
    }
    while (kept.size() < 3) kept.insert(kept.begin(), '0');
    std::string text = kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return (d.negative && !zero ? "-" : "") + text;
}

float Round2(float value) {
    if (!std::isfinite(value)) return value;
    std::string text = FormatFloat2(value);
    float out = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

const char* FormatBool(bool value) { return value ? "True" : "False"; }

}  // namespace helpers
