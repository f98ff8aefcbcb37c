// The floor for start-up time: a process that only initialises SDL the way quizbolt does
// headless, then exits.
#include <SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Quit();
    return 0;
}
