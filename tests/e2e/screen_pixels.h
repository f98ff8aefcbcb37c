#pragma once
// Reading the game's screenshots back.
#include <string>

namespace e2e {

// Pixels of the PNG inside [x0, x1) x [y0, y1) whose red, green and blue all exceed minimum;
// -1 when the file cannot be read.
int LightPixels(const std::string& png, int x0, int y0, int x1, int y1, int minimum);

}  // namespace e2e
