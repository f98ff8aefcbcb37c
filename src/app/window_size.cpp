/*
 * Keeps the player's window size as one short text line and scales sizes down to an area. Loading
 * runs the file's text through ParseWindowSize, so a size with a side out of range never reaches
 * the caller. FitInside is pure arithmetic and knows nothing of the file.
 */
#include "app/window_size.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "content/atomic_file.h"
#include "engine/log.h"

namespace app {
namespace {

constexpr int kSmallest = 16, kLargest = 8192;
// The kept size is one short line; anything longer is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64;

// The whole text must be one number: "800" passes, while "800 ", "+800" and "15" fail.
bool Side(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= kSmallest && out <= kLargest;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
    size_t x = text.find('x');
    WindowSize size;
    if (x == std::string::npos || !Side(std::string_view(text).substr(0, x), size.width) ||
        !Side(std::string_view(text).substr(x + 1), size.height))
        return std::nullopt;
    return size;
}

// An area of 1000x700 turns 1920x1080 into 1000x562, as the width runs out first; an area of
// 1000x500 gives 888x500. The products are taken in long long because two int sides can overflow
// int. A side of zero or less, in either argument, returns wanted unchanged.
WindowSize FitInside(WindowSize wanted, WindowSize area) {
    if (wanted.width <= 0 || wanted.height <= 0 || area.width <= 0 || area.height <= 0) return wanted;
    if (wanted.width <= area.width && wanted.height <= area.height) return wanted;
    // The narrower side of the two ratios, in whole pixels, rounded down so it never spills.
    if (static_cast<long long>(area.width) * wanted.height <= static_cast<long long>(area.height) * wanted.width)
        return {area.width, std::max(1, static_cast<int>(static_cast<long long>(wanted.height) * area.width / wanted.width))};
    return {std::max(1, static_cast<int>(static_cast<long long>(wanted.width) * area.height / wanted.height)), area.height};
}

std::string ChosenSizeFile(const std::string& folder) { return (std::filesystem::path(folder) / "window-size").string(); }

std::optional<WindowSize> LoadChosenSize(const std::string& folder) {
    std::string file = ChosenSizeFile(folder);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    std::string text;
    // A file that is too long or cannot be measured leaves text empty and so ends in the warning
    // below; a missing file has already returned without one.
    if (!ec && bytes <= kMaxFileBytes) {
        std::ifstream in(file);
        std::getline(in, text);
    }
    std::optional<WindowSize> size = ParseWindowSize(text);
    if (!size)
        engine::Log::Warning("the window size kept in " + file +
                             " is not WxH (16 to 8192 pixels a side); the window opens at its default size");
    return size;
}

void SaveChosenSize(const std::string& folder, WindowSize size) {
    std::string text = std::to_string(size.width) + "x" + std::to_string(size.height) + "\n", error;
    if (!content::ReplaceFileAtomically(ChosenSizeFile(folder), text.data(), text.size(), error))
        engine::Log::Warning("cannot keep the window size: " + error);
}

}  // namespace app
