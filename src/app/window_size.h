#pragma once
// The window's size in window units: how the first window fits the screen, and the size the
// player gave it last time, kept in the data folder for the next start.
#include <optional>
#include <string>

namespace app {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// "WxH" with each side 16 to 8192 pixels.
std::optional<WindowSize> ParseWindowSize(const std::string& text);

// wanted, made smaller with its shape kept until it fits inside area (never larger).
WindowSize FitInside(WindowSize wanted, WindowSize area);

// The file in folder that keeps the player's size.
std::string ChosenSizeFile(const std::string& folder);
// The player's size, or none (a damaged file is named in a warning and left alone).
std::optional<WindowSize> LoadChosenSize(const std::string& folder);
// Replaces the kept size; a failure is a warning (the next start opens at its default).
void SaveChosenSize(const std::string& folder, WindowSize size);

}  // namespace app
