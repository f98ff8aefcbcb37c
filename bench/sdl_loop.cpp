// The floors a window frame is measured against, for N frames of a window of the given size
// kept to FPS by sleeping, as the game keeps its rate:
//     sdl_loop WIDTH HEIGHT FPS FRAMES [surface|renderer|idle|idle-audio] [WARMUP]
// Prints the CPU time (user and system, every thread) a frame took over the frames after the
// first WARMUP (default 60), in microseconds, so start-up is not counted.
// surface (the default): fills and presents the window's own surface in software, the game's
// drawing path; renderer: clears and presents through an accelerated SDL renderer (GPU-style);
// idle: only polls events and sleeps, drawing nothing after the first frame; idle-audio: the
// same with an audio device open as the game's mixer opens it (44.1 kHz stereo, 1,024-sample
// buffers), playing silence.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) return 2;
    int width = std::atoi(argv[1]), height = std::atoi(argv[2]), fps = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    const char* mode = argc >= 6 ? argv[5] : "surface";
    const int warmup = argc == 7 ? std::atoi(argv[6]) : 60;
    if (frames <= warmup) return 2;
    // The window system's own buffer, as the game asks for it (SDL would otherwise emulate the
    // window surface with a texture).
    if (std::strcmp(mode, "renderer") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool audio = std::strcmp(mode, "idle-audio") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (audio ? SDL_INIT_AUDIO : 0)) != 0) return 1;
    SDL_AudioDeviceID device = 0;
    if (audio) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = [](void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<std::size_t>(length)); };
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!device) return 1;
        SDL_PauseAudioDevice(device, 0);
    }
    SDL_Window* window = SDL_CreateWindow("loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_Renderer* renderer = nullptr;
    if (std::strcmp(mode, "renderer") == 0) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return 1;
    }
    const bool idle = audio || std::strcmp(mode, "idle") == 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double steadyFrom = 0;
    for (int i = 0; i < frames; ++i) {
        if (i == warmup) steadyFrom = CpuSeconds();
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 11, 16, 32, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        } else if (!idle || i == 0) {
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (!surface) return 1;
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 11, 16, 32));
            SDL_UpdateWindowSurface(window);
        }
        double elapsed = (SDL_GetPerformanceCounter() - last) / frequency;
        if (elapsed < 1.0 / fps) SDL_Delay(static_cast<Uint32>((1.0 / fps - elapsed) * 1000));
        last = SDL_GetPerformanceCounter();
    }
    std::printf("%.2f\n", (CpuSeconds() - steadyFrom) * 1e6 / (frames - warmup));
    if (device) SDL_CloseAudioDevice(device);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
