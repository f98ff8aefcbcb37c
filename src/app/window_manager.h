#pragma once
// Whether a window manager looks after the window. Without one (a bare X server, a kiosk) a
// request for fullscreen goes unanswered, so the window has to cover the screen by itself.
#include <SDL2/SDL_video.h>

namespace app {

// True where the platform answers fullscreen requests itself, and on X11 while a window manager
// runs (it announces itself on the root window).
bool WindowManaged(SDL_Window* window);

}  // namespace app
