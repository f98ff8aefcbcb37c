// The "window" display back end: an SDL window drawn through SdlCanvas, its platform events
// (pointer, keys, resizing, close) turned into the world's input, and the measured frame time.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/display.h"
#include "app/png.h"
#include "app/sdl_canvas.h"
#include "engine/application.h"
#include "engine/engine_ui.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"

namespace app {
namespace {

std::string KeyName(SDL_Keycode k) {
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (k - SDLK_KP_1)));
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    switch (k) {
        case SDLK_KP_0: return "0";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_SPACE: return "Space";
        default: return SDL_GetKeyName(k);
    }
}

class WindowDisplay : public Display {
public:
    ~WindowDisplay() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool Open(int w, int h, Fonts& fonts) {
        window_ = SDL_CreateWindow("Quizbolt", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        canvas_ = std::make_unique<SdlCanvas>(renderer_, fonts);
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    void PumpEvents(engine::World& world) override {
        engine::Input& input = world.input();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        for (SDL_Event e; SDL_PollEvent(&e);) {
            using T = engine::PointerEvent::Type;
            switch (e.type) {
                case SDL_QUIT: engine::Application::Quit(0); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GetRendererOutputSize(renderer_, &w, &h);
                        world.SetScreenSize(w, h);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as fingers
                    input.Push(engine::PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? T::Down : T::Up,
                                                    {float(e.button.x), float(e.button.y)}, 0});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    input.Push(engine::PointerEvent{T::Move, {float(e.motion.x), float(e.motion.y)}, 0});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    T type = e.type == SDL_FINGERDOWN ? T::Down : e.type == SDL_FINGERUP ? T::Up : T::Move;
                    input.Push(engine::PointerEvent{type, {e.tfinger.x * w, e.tfinger.y * h},
                                                    1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF)});
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (e.key.repeat) break;
                    std::string key = KeyName(e.key.keysym.sym);
                    bool typesText = SDL_IsTextInputActive() && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) &&
                                     engine::InputField::TypesCharacter(key);
                    input.Push(engine::KeyEvent{key, e.type == SDL_KEYDOWN, typesText});
                    break;
                }
                case SDL_TEXTINPUT: input.Push(engine::TextEvent{e.text.text}); break;
                default: break;
            }
        }
    }

    // While the device "vibrates" the picture shakes a little.
    engine::Canvas* BeginFrame(bool) override {
        float shake = engine::Application::shakeRemaining();
        if (shake > 0) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            int amp = std::max(2, w / 80);
            SDL_Rect view{static_cast<int>(amp * std::sin(shake * 90)), static_cast<int>(amp * std::cos(shake * 70)), w, h};
            SDL_RenderSetViewport(renderer_, &view);
        } else {
            SDL_RenderSetViewport(renderer_, nullptr);
        }
        return canvas_.get();
    }

    void EndFrame() override { SDL_RenderPresent(renderer_); }

    bool SavePng(const std::string& file, std::string& error) override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
            error = std::string("cannot read the window: ") + SDL_GetError();
            if (s) SDL_FreeSurface(s);
            return false;
        }
        bool ok = WritePng(s, file, error);
        SDL_FreeSurface(s);
        return ok;
    }

    double WaitForNextFrame(int targetFps) override {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double target = targetFps > 0 ? 1.0 / targetFps : 0;
        double elapsed = (SDL_GetPerformanceCounter() - last_) / freq;
        if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000));
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = (now - last_) / freq;
        last_ = now;
        return std::min(dt, 0.1);  // a stall (dragging the window) is not a leap in game time
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    Uint64 last_ = 0;
};

}  // namespace

std::unique_ptr<Display> OpenWindow(int width, int height, Fonts& fonts) {
    auto d = std::make_unique<WindowDisplay>();
    if (!d->Open(width, height, fonts)) {
        engine::Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    return d;
}

}  // namespace app
