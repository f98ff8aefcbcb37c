#pragma once
// Writes an SDL surface as PNG, creating the folder it goes in.
#include <SDL2/SDL.h>

#include <string>

namespace app {
bool WritePng(SDL_Surface* surface, const std::string& file, std::string& error);
}
