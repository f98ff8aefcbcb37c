#pragma once
// Where frames are drawn: the SDL window, or an off-screen surface (headless screenshots).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/canvas.h"

namespace engine {
class World;
}

namespace app {

class Fonts;

class Display {
public:
    virtual ~Display() = default;
    // Platform events of this frame into the world's input; a close request quits.
    virtual void PumpEvents(engine::World& world) = 0;
    // The canvas for this frame, or null when nothing is drawn.
    virtual engine::Canvas* BeginFrame(bool draw) = 0;
    virtual void EndFrame() = 0;
    // Whether a frame was shown less than a frame period ago and nothing asks for the picture
    // again (the window system, a new surface): a frame that follows at once may go undrawn.
    virtual bool RecentlyShown() const = 0;
    // The last drawn frame as PNG; false and a reason when it cannot be written.
    virtual bool SavePng(const std::string& file, std::string& error) = 0;
    // Seconds since the previous call (the window's measured frame time); the wait for the
    // frame's time to come is spent in sleep(seconds).
    virtual double WaitForNextFrame(int targetFps, const std::function<void(double)>& sleep) = 0;
};

// Each back end's file defines its opener; null (and an error line) when it cannot open.
// sizeGiven: the size is the player's own (--size); else a window may fit it to the screen.
using DisplayOpener = std::unique_ptr<Display> (*)(int width, int height, bool sizeGiven, Fonts& fonts);

struct DisplayBackEnd {
    const char* name;
    DisplayOpener open;
};

// "window": an SDL window with sound, pointer and keys (window_display.cpp).
// "offscreen": draws only when asked to; works without a display (offscreen_display.cpp).
// A new back end implements Display in its own file and adds its row to this table.
std::span<const DisplayBackEnd> DisplayBackEnds();

// The named back end opened; null and an error line naming the known ones for another name.
std::unique_ptr<Display> OpenDisplay(std::string_view name, int width, int height, Fonts& fonts, bool sizeGiven = true);

std::unique_ptr<Display> OpenWindow(int width, int height, bool sizeGiven, Fonts& fonts);
std::unique_ptr<Display> OpenOffscreen(int width, int height, bool sizeGiven, Fonts& fonts);

}  // namespace app
