// The floor a window frame is measured against: a window of the given size that clears and
// presents, nothing else, with the game's renderer flags and pacing, for N frames.
//     sdl_loop WIDTH HEIGHT FPS FRAMES
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    int width = std::atoi(argv[1]), height = std::atoi(argv[2]), fps = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        SDL_SetRenderDrawColor(renderer, 11, 16, 32, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        double elapsed = (SDL_GetPerformanceCounter() - last) / frequency;
        if (elapsed < 1.0 / fps) SDL_Delay(static_cast<Uint32>((1.0 / fps - elapsed) * 1000));
        last = SDL_GetPerformanceCounter();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
