// The "window" display back end: an SDL window drawn through SdlCanvas, its platform events
// (pointer, keys, resizing, close) turned into the world's input, and the measured frame time.
// F11 and Alt+Enter switch it between a window and desktop fullscreen; it draws at the
// display's full resolution where the platform offers high DPI.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/png.h"
#include "app/retained_canvas.h"
#include "app/sdl_canvas.h"
#include "app/window_manager.h"
#include "app/window_size.h"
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

// After these the window system may have dropped what it showed of the window (it keeps no copy
// of a covered, unmapped or off-screen part), so the next present hands it the whole picture.
bool LosesWindowPixels(Uint8 windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
        default: return false;
    }
}

bool TogglesFullscreen(const SDL_Keysym& k) {
    return k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT));
}

// The window's own pixels are the frame buffer: each frame draws into them only where the
// picture changed and hands just those areas to the window system, so a still screen costs
// nothing and a moving countdown bar costs the bar. (A GPU renderer would redraw and copy the
// whole screen every frame, and has no GPU to run on where this game is often played.)
class WindowDisplay : public Display {
public:
    explicit WindowDisplay(Fonts& fonts) : fonts_(fonts) {}
    ~WindowDisplay() override {
        DropRenderer();
        if (window_) SDL_DestroyWindow(window_);
        if (chosen_ && chosen_ != kept_) SaveChosenSize(folder_, *chosen_);
    }

    // A size from the command line is taken as it is; otherwise the size the player gave the
    // window last time, or the default, made to fit the screen's usable area and centred there.
    bool Open(int w, int h, bool sizeGiven) {
        // The window system's own buffer, where it has one (X11 shared memory), so an update of a
        // few areas sends only those; SDL would otherwise emulate it with a whole-screen texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        folder_ = engine::Application::persistentDataPath();
        WindowSize size{w, h};
        SDL_Rect usable{};
        bool fit = !sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0;
        if (!sizeGiven) kept_ = LoadChosenSize(folder_);
        if (kept_) size = *kept_;
        if (fit) size = FitInside(size, {usable.w, usable.h});
        auto centred = [&](int offset, int area, int side) { return fit ? offset + (area - side) / 2 : SDL_WINDOWPOS_CENTERED; };
        window_ = SDL_CreateWindow("Quizbolt", centred(usable.x, usable.w, size.width), centred(usable.y, usable.h, size.height),
                                   size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ && fit) FitFrame(size, usable);
        if (window_) SDL_GetWindowSize(window_, &ownSize_.width, &ownSize_.height);
        last_ = SDL_GetPerformanceCounter();
        return window_ && MakeRenderer();
    }

    void PumpEvents(engine::World& world) override {
        engine::Input& input = world.input();
        int w = 0, h = 0, ww = 0, wh = 0;
        // Mouse positions come in window units; the world's screen is in drawn pixels, more of
        // them on a high-DPI display.
        auto measure = [&] {
            SDL_GetWindowSizeInPixels(window_, &w, &h);
            SDL_GetWindowSize(window_, &ww, &wh);
        };
        auto pixels = [&](int x, int y) {
            return glm::vec2{ww > 0 ? x * float(w) / ww : float(x), wh > 0 ? y * float(h) / wh : float(y)};
        };
        measure();
        world.SetScreenSize(w, h);  // the window may have opened at another size than asked
        for (SDL_Event e; SDL_PollEvent(&e);) {
            using T = engine::PointerEvent::Type;
            switch (e.type) {
                case SDL_QUIT: engine::Application::Quit(0); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        measure();
                        world.SetScreenSize(w, h);
                        surfaceStale_ = true;
                    }
                    if (e.window.event == SDL_WINDOWEVENT_RESIZED) NoteResize(e.window.data1, e.window.data2);
                    if (LosesWindowPixels(e.window.event)) wholePresent_ = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as fingers
                    input.Push(engine::PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? T::Down : T::Up,
                                                    pixels(e.button.x, e.button.y), 0});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    input.Push(engine::PointerEvent{T::Move, pixels(e.motion.x, e.motion.y), 0});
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
                    if (TogglesFullscreen(e.key.keysym)) {  // the window's, not the game's
                        if (e.type == SDL_KEYDOWN) ToggleFullscreen();
                        break;
                    }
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

    // The new size arrives as a size change; the content keeps the whole design (the UI root
    // centres it on a wide screen).
    void ToggleFullscreen() {
        if (coversScreen_ || !WindowManaged(window_)) return ToggleCoverScreen();
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return engine::Log::Warning(std::string("cannot switch the window to ") + (full ? "a window" : "fullscreen") +
                                        ": " + SDL_GetError());
        // Not every window system gives the old size back (X without a window manager does not).
        if (full) {
            ownSize_ = {windowedWidth_, windowedHeight_};
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        }
    }

    // What fullscreen is without a window manager: the window itself, borderless, over the whole
    // display, and back to its place and size.
    void ToggleCoverScreen() {
        if (!coversScreen_) {
            SDL_Rect display{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
                return engine::Log::Warning(std::string("cannot switch the window to fullscreen: ") + SDL_GetError());
            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            ownSize_ = {windowedWidth_, windowedHeight_};
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
        coversScreen_ = !coversScreen_;
    }

    // While the device "vibrates" the picture shakes a little (drawn whole, displaced).
    engine::Canvas* BeginFrame(bool draw) override {
        drawing_ = false;
        if (!draw || (surfaceStale_ && !MakeRenderer())) return nullptr;
        drawing_ = true;
        float shake = engine::Application::shakeRemaining();
        if (shake > 0) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            int amp = std::max(2, w / 80);
            SDL_Rect view{static_cast<int>(amp * std::sin(shake * 90)), static_cast<int>(amp * std::cos(shake * 70)), w, h};
            SDL_RenderSetViewport(renderer_, &view);
            redrawAll_ = shaking_ = true;
        } else if (shaking_) {
            SDL_RenderSetViewport(renderer_, nullptr);
            redrawAll_ = true;
            shaking_ = false;
        }
        retained_->Begin();
        return retained_.get();
    }

    void EndFrame() override {
        if (!renderer_ || !drawing_) return;
        shown_ = SDL_GetPerformanceCounter();
        if (redrawAll_ && shaking_) {  // the strip the displaced picture uncovers
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        bool changed = retained_->Finish(redrawAll_);
        redrawAll_ = false;
        // The surface holds the whole picture even where only some areas were drawn this frame.
        if (wholePresent_ || (changed && shaking_)) {
            SDL_UpdateWindowSurface(window_);
        } else if (changed) {
            std::vector<SDL_Rect> areas;
            for (const engine::Rect& d : retained_->damage())
                areas.push_back({static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)});
            SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
        }
        wholePresent_ = false;
    }

    bool RecentlyShown() const override {
        const int fps = engine::Application::targetFrameRate();
        const Uint64 period = fps > 0 ? SDL_GetPerformanceFrequency() / static_cast<Uint64>(fps) : 0;
        return shown_ > 0 && SDL_GetPerformanceCounter() - shown_ < period && !redrawAll_ && !wholePresent_ &&
               !surfaceStale_ && !shaking_ && engine::Application::shakeRemaining() <= 0;
    }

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

    double WaitForNextFrame(int targetFps, const std::function<void(double)>& sleep) override {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double target = targetFps > 0 ? 1.0 / targetFps : 0;
        double elapsed = (SDL_GetPerformanceCounter() - last_) / freq;
        if (elapsed < target) sleep(target - elapsed);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = (now - last_) / freq;
        last_ = now;
        return std::min(dt, 0.1);  // a stall (dragging the window) is not a leap in game time
    }

private:
    // The window manager's frame (title bar, borders) is known once the window is up: the window
    // shrinks so that the frame too stays on the screen.
    void FitFrame(WindowSize size, const SDL_Rect& usable) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0) return;
        WindowSize inside{usable.w - left - right, usable.h - top - bottom};
        WindowSize fitted = FitInside(size, inside);
        if (fitted == size) return;
        SDL_SetWindowSize(window_, fitted.width, fitted.height);
        SDL_SetWindowPosition(window_, usable.x + left + (inside.width - fitted.width) / 2,
                              usable.y + top + (inside.height - fitted.height) / 2);
    }

    // A size the window system gave the window that the game did not ask for is the player's.
    void NoteResize(int width, int height) {
        Uint32 flags = SDL_GetWindowFlags(window_);
        if (coversScreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
        WindowSize size{width, height};
        if (size != ownSize_ || chosen_) chosen_ = size;
    }

    // A renderer on the window's current surface (a new one after every resize), and the
    // canvases over it.
    bool MakeRenderer() {
        DropRenderer();
        surfaceStale_ = false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        renderer_ = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer_) return engine::Log::Failure(std::string("cannot draw into the window: ") + SDL_GetError());
        canvas_ = std::make_unique<SdlCanvas>(renderer_, fonts_);
        retained_ = std::make_unique<RetainedCanvas>(*canvas_);
        redrawAll_ = true;
        return true;
    }
    void DropRenderer() {
        retained_.reset();
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }

    Fonts& fonts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // to come back to from fullscreen
    bool coversScreen_ = false;  // fullscreen done by the window itself (no window manager)
    std::string folder_;                    // where the player's size is kept
    std::optional<WindowSize> kept_, chosen_;  // as read at the start; as the player left it
    WindowSize ownSize_;                    // the size the game itself gave the window
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<RetainedCanvas> retained_;
    bool surfaceStale_ = false;  // the window was resized: its surface is a new one
    bool redrawAll_ = true;
    bool wholePresent_ = true;  // the window system asked for all of it (an expose, a restore)
    bool shaking_ = false;
    Uint64 last_ = 0;
    Uint64 shown_ = 0;      // when the last frame was drawn
    bool drawing_ = false;  // this frame has a canvas
};

}  // namespace

std::unique_ptr<Display> OpenWindow(int width, int height, bool sizeGiven, Fonts& fonts) {
    auto d = std::make_unique<WindowDisplay>(fonts);
    if (!d->Open(width, height, sizeGiven)) {
        return engine::Log::Failure(std::string("cannot open the window: ") + SDL_GetError(), nullptr);
    }
    return d;
}

}  // namespace app
