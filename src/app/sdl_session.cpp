/*
 * Brings SDL up and down once for the whole process, behind a flag that makes repeated calls
 * harmless: the first successful Start decides about video.
 */
#include "app/sdl_session.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace app::sdl_session {
namespace {
bool started = false;  // SDL itself is process-wide
}  // namespace

bool Start(bool video, std::string& error) {
    if (started) return true;
    if (!video && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Has to precede SDL_Init, which would otherwise install SDL's own handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours save progress first
    if (SDL_Init(video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    started = true;
    return true;
}

bool Started() { return started; }

void Quit() {
    if (!started) return;
    SDL_Quit();
    started = false;
}

}  // namespace app::sdl_session
