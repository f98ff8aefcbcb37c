#pragma once
// Where frames are drawn: the SDL window, or an off-screen surface (headless screenshots).
#include <memory>
#include <string>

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
    // The last drawn frame as PNG; false and a reason when it cannot be written.
    virtual bool SavePng(const std::string& file, std::string& error) = 0;
    // Seconds since the previous call (the window's measured frame time).
    virtual double WaitForNextFrame(int targetFps) = 0;
};

// Null (and an error line) when SDL cannot open a window.
std::unique_ptr<Display> OpenWindow(int width, int height, Fonts& fonts);
// Draws only when asked to; works without a display.
std::unique_ptr<Display> OpenOffscreen(int width, int height, Fonts& fonts);

}  // namespace app
