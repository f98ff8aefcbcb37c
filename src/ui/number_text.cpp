/*
 * Prints whole values below 1e15 in magnitude without decimals and rounds others to two, trimming
 * trailing zeros, so 2.5 shows as 2.5, not 2.50.
 */
#include "ui/number_text.h"

#include <cmath>
#include <cstdio>

namespace ui {

std::string NumberText(double value) {
    char buf[64];
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", value);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();  // 82.999 shows as 83, not "83."
        // -0.001 first prints as -0.00 and trims to -0.
        return s == "-0" ? "0" : s;
    }
    return buf;
}

}  // namespace ui
