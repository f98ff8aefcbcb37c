// The floor a game's start is measured against: a process that starts SDL's video and audio,
// opens a window and an audio device, presents one frame and says so on standard error, as
// the game says "MainMenu Show" (both are timed to that line).
//     sdl_floor [surface|renderer]
// surface (the default) draws as the game does, in software on the window's own surface;
// renderer presents through an SDL renderer (GPU-style) instead.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool renderer = argc > 1 && std::strcmp(argv[1], "renderer") == 0;
    // The window system's own buffer, as the game asks for it; without the hint SDL emulates the
    // window surface with a texture, loading the GL drivers first.
    if (!renderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    if (!window) return 1;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio) return 1;
    SDL_Renderer* r = nullptr;
    if (renderer) {
        r = SDL_CreateRenderer(window, -1, 0);
        if (!r) return 1;
        SDL_SetRenderDrawColor(r, 11, 16, 32, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 11, 16, 32));
        SDL_UpdateWindowSurface(window);
    }
    std::fputs("floor ready\n", stderr);
    SDL_CloseAudioDevice(audio);
    if (r) SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
