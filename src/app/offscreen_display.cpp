// The "offscreen" display back end: no window; a software surface is made on the first frame
// asked to be drawn (screenshots), so it runs without a display. The only events are those the
// control channel pushes (SDL starts with the first), already seen by SDL's event watches, so
// each frame drops them.
#include <SDL2/SDL.h>

#include "app/display.h"
#include "app/png.h"
#include "app/sdl_canvas.h"
#include "app/sdl_session.h"

namespace app {
namespace {

class OffscreenDisplay : public Display {
public:
    OffscreenDisplay(int w, int h, Fonts& fonts) : width_(w), height_(h), fonts_(fonts) {}
    ~OffscreenDisplay() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    void PumpEvents(engine::World&) override {
        if (sdl_session::Started()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    engine::Canvas* BeginFrame(bool draw) override {
        drawing_ = draw;
        if (!draw) return nullptr;
        if (!surface_) {  // made on the first screenshot only
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
            renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
            if (!renderer_) return nullptr;
            canvas_ = std::make_unique<SdlCanvas>(renderer_, fonts_);
        }
        drawn_ = true;
        return canvas_.get();
    }

    void EndFrame() override {
        if (drawing_ && renderer_) SDL_RenderPresent(renderer_);
    }

    bool RecentlyShown() const override { return false; }

    bool SavePng(const std::string& file, std::string& error) override {
        if (!drawn_) {
            error = "nothing has been drawn (the off-screen surface could not be made)";
            return false;
        }
        return WritePng(surface_, file, error);
    }

    double WaitForNextFrame(int, const std::function<void(double)>&) override { return 0; }

private:
    int width_, height_;
    Fonts& fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    bool drawing_ = false, drawn_ = false;
};

}  // namespace

std::unique_ptr<Display> OpenOffscreen(int width, int height, bool, Fonts& fonts) {
    return std::make_unique<OffscreenDisplay>(width, height, fonts);
}

}  // namespace app
