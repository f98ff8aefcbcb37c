/*
 * Small helpers for line-based text whose fields are separated by '|', and for reading and
 * appending to files. The functions that return a string_view point into the caller's text, which
 * must outlive the result.
 */
#include "content/text_lines.h"

#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace content {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        // Text ending in a line feed yields a last empty line: "a\r\nb\n" gives "a", "b" and "",
        // and empty text gives one empty line.
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        out.emplace_back(line);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string_view StripLineFeeds(std::string_view text) {
    std::size_t b = text.find_first_not_of('\n');
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of('\n');
    return text.substr(b, e - b + 1);
}

std::string Trim(std::string_view text) {
    constexpr std::string_view ws = " \t\r\n\v\f";
    std::size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

std::string_view FirstField(std::string_view line) { return line.substr(0, line.find('|')); }

std::optional<std::string_view> SecondField(std::string_view line) {
    std::size_t bar = line.find('|');
    // No bar means no field, while "a|" has a second field that is empty; "a|b|c" gives "b".
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(bar + 1);
    return rest.substr(0, rest.find('|'));
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is tested: copying an empty file sets the fail bit on ss, yet it is a
    // valid read giving "".
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool AppendLine(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << text << '\n';
    if (!out) {
        engine::Log::Error("cannot write file " + path);
        return false;
    }
    return true;
}

}  // namespace content
