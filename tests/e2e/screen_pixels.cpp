/*
 * Loads a PNG through SDL_image, converts it to one fixed pixel layout and counts the light pixels
 * of a rectangle.
 */
#include "e2e/screen_pixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace e2e {

int LightPixels(const std::string& png, int x0, int y0, int x1, int y1, int minimum) {
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromFile(png.c_str(), "rb"), 1);
    if (!read) return -1;
    // In RGBA32 bytes 0 to 2 are red, green and blue on either byte order, as the reads below
    // expect.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba) return -1;
    int light = 0;
    for (int y = y0; y < y1 && y < rgba->h; ++y)
        for (int x = x0; x < x1 && x < rgba->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            light += p[0] > minimum && p[1] > minimum && p[2] > minimum;
        }
    SDL_FreeSurface(rgba);
    return light;
}

}  // namespace e2e
