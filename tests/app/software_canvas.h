/*
 * Creates a square RGBA surface, a software renderer on it, the fonts and a canvas that draws with
 * both, and owns them all. Drawing goes through canvas(), and reading through At or Pixels, which
 * first flush the renderer so the surface is up to date. Construction does not throw on an SDL
 * failure, so ok() has to be checked before the canvas is used.
 */
#pragma once
// An SdlCanvas drawing into a software surface whose pixels the test reads.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/fonts.h"
#include "app/sdl_canvas.h"

namespace testing_support {

class SoftwareCanvas {
public:
    SoftwareCanvas(app::FontFaces faces, int size) {
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        // Each step depends on the one before: without a surface there is no renderer, and without
        // a renderer canvas_ stays null, which is what ok() reports.
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        fonts_ = std::make_unique<app::Fonts>(std::move(faces));
        if (renderer_) canvas_ = std::make_unique<app::SdlCanvas>(renderer_, *fonts_);
    }
    ~SoftwareCanvas() {
        // Teardown runs from user to used: the canvas refers to the renderer and fonts, the fonts
        // must close before TTF_Quit, and the renderer draws into the surface.
        canvas_.reset();
        fonts_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
        SDL_Quit();
    }
    // The raw surface and renderer pointers are owned, so a copy would free them twice.
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool ok() const { return canvas_ != nullptr; }
    app::SdlCanvas& canvas() { return *canvas_; }
    app::Fonts& fonts() { return *fonts_; }
    SDL_Color At(int x, int y) {
        SDL_RenderPresent(renderer_);
        // The pitch is in bytes, so it is divided by 4 to index 32-bit pixels.
        Uint32 p = static_cast<Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(p, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    // Every pixel, row by row.
    std::vector<Uint32> Pixels() {
        SDL_RenderPresent(renderer_);
        std::vector<Uint32> all(static_cast<std::size_t>(surface_->w) * surface_->h);
        // Copies row by row because the pitch may include padding, which would otherwise end up in
        // the comparison of two canvases.
        for (int y = 0; y < surface_->h; ++y)
            std::memcpy(&all[static_cast<std::size_t>(y) * surface_->w],
                        static_cast<const char*>(surface_->pixels) + y * surface_->pitch, surface_->w * 4u);
        return all;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<app::Fonts> fonts_;
    std::unique_ptr<app::SdlCanvas> canvas_;
};

}  // namespace testing_support
