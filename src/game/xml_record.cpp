/*
 * Converts single field values to text and back for Writer and Reader, and turns a finished
 * document into the string ToXml returns. Each ParseValue overload must accept what the matching
 * ValueText writes, or saved records stop loading.
 */
#include "game/xml_record.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "helpers/text_format.h"

namespace game::xml {
namespace {

// Surrounding whitespace is allowed, but the rest must be one number: " 42 " gives 42, while
// "42x", an empty text or an int out of range fails.
template <class N>
bool ParseNumber(const char* text, N& out) {
    const char* end = text + std::strlen(text);
    while (text < end && std::strchr(" \t\r\n", *text)) ++text;
    while (end > text && std::strchr(" \t\r\n", end[-1])) --end;
    // For "42x" this has already put 42 in out, although the function returns false; Reader passes
    // a temporary and copies it on success.
    auto res = std::from_chars(text, end, out);
    return text != end && res.ec == std::errc() && res.ptr == end;
}

}  // namespace

std::string ValueText(int value) { return std::to_string(value); }
std::string ValueText(float value) { return helpers::FormatFloat(value); }
std::string ValueText(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the length comes from res.ptr.
    return std::string(buf, res.ptr);
}
std::string ValueText(bool value) { return value ? "true" : "false"; }
std::string ValueText(const std::string& value) { return value; }

bool ParseValue(const char* text, int& out) { return ParseNumber(text, out); }
bool ParseValue(const char* text, float& out) { return ParseNumber(text, out); }
bool ParseValue(const char* text, double& out) { return ParseNumber(text, out); }
// Exact match without trimming: "True" and " true" are refused.
bool ParseValue(const char* text, bool& out) {
    std::string t = text;
    if (t == "true" || t == "1") out = true;
    else if (t == "false" || t == "0") out = false;
    else return false;
    return true;
}
bool ParseValue(const char* text, std::string& out) {
    out = text;
    return true;
}

std::string DocumentText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "  ");
    // pugixml writes CR as it is, and every reader turns CR LF into LF: a character reference
    // keeps it. The layout itself is LF only, so each CR is a value's.
    std::string text = out.str();
    // The replacement runs on the saved text because a reference placed in a value earlier would
    // have its ampersand escaped.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\r') escaped += "&#13;";
        else escaped += c;
    }
    return escaped;
}

}  // namespace game::xml
