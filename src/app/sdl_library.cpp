// SDL2 itself, opened on its first use (see engine/shared_library.h). Linked, it brings in some
// fifty libraries (X11, Wayland, PulseAudio, ALSA, codecs) at every start; a headless run that
// neither draws nor receives a window event never needs it. Every SDL function the project
// calls needs its line here; a missing one is a link error.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "engine/shared_library.h"

namespace {
// Code, not state: the library is mapped once into the process, whatever world runs.
engine::SharedLibrary sdl("libSDL2-2.0.so.0");
}  // namespace

// Each entry gives the library, return type, function, parameters, the arguments passed on, and
// last the result when SDL is not available. That result must be one callers already take as
// failure or as nothing to do: -1, null or SDL_FALSE for most, 0 from SDL_PollEvent so that an
// event loop ends, and 1 for the counter frequency so that dividing by it stays valid. Functions
// returning void leave it empty. Output parameters get no fallback, so callers set them
// beforehand. SDL_UpperBlit is listed because SDL_BlitSurface is a macro for it.
QUIZBOLT_FORWARD(sdl, int, SDL_Init, (Uint32 flags), (flags), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_Quit, (void), (), )
QUIZBOLT_FORWARD(sdl, const char*, SDL_GetError, (void), (), "libSDL2 is not available")
QUIZBOLT_FORWARD(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
QUIZBOLT_FORWARD(sdl, void, SDL_Delay, (Uint32 ms), (ms), )
QUIZBOLT_FORWARD(sdl, Uint64, SDL_GetPerformanceCounter, (void), (), 0)
QUIZBOLT_FORWARD(sdl, Uint64, SDL_GetPerformanceFrequency, (void), (), 1)

QUIZBOLT_FORWARD(sdl, int, SDL_PollEvent, (SDL_Event* event), (event), 0)
QUIZBOLT_FORWARD(sdl, int, SDL_PushEvent, (SDL_Event* event), (event), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), )
QUIZBOLT_FORWARD(sdl, void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata), )
QUIZBOLT_FORWARD(sdl, void, SDL_DelEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata), )
QUIZBOLT_FORWARD(sdl, const char*, SDL_GetKeyName, (SDL_Keycode key), (key), "")
QUIZBOLT_FORWARD(sdl, SDL_bool, SDL_IsTextInputActive, (void), (), SDL_FALSE)

QUIZBOLT_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
QUIZBOLT_FORWARD(sdl, void, SDL_DestroyWindow, (SDL_Window* window), (window), )
QUIZBOLT_FORWARD(sdl, Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window), 0)
QUIZBOLT_FORWARD(sdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h), )
QUIZBOLT_FORWARD(sdl, void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h), )
QUIZBOLT_FORWARD(sdl, void, SDL_GetWindowSizeInPixels, (SDL_Window* window, int* w, int* h), (window, w, h), )
QUIZBOLT_FORWARD(sdl, void, SDL_GetWindowPosition, (SDL_Window* window, int* x, int* y), (window, x, y), )
QUIZBOLT_FORWARD(sdl, void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y), )
QUIZBOLT_FORWARD(sdl, int, SDL_GetWindowBordersSize, (SDL_Window* window, int* top, int* left, int* bottom, int* right),
                 (window, top, left, bottom, right), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_SetWindowBordered, (SDL_Window* window, SDL_bool bordered), (window, bordered), )
QUIZBOLT_FORWARD(sdl, int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_RaiseWindow, (SDL_Window* window), (window), )
QUIZBOLT_FORWARD(sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window), -1)
QUIZBOLT_FORWARD(sdl, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info), (window, info), SDL_FALSE)
QUIZBOLT_FORWARD(sdl, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window* window), (window), nullptr)
QUIZBOLT_FORWARD(sdl, int, SDL_UpdateWindowSurface, (SDL_Window* window), (window), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_UpdateWindowSurfaceRects, (SDL_Window* window, const SDL_Rect* rects, int numrects),
                 (window, rects, numrects), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)

QUIZBOLT_FORWARD(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                 (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format),
                 nullptr)
QUIZBOLT_FORWARD(sdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface), )
QUIZBOLT_FORWARD(sdl, int, SDL_SetSurfaceBlendMode, (SDL_Surface* surface, SDL_BlendMode mode), (surface, mode), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_UpperBlit, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                 (src, srcrect, dst, dstrect), -1)
QUIZBOLT_FORWARD(sdl, Uint32, SDL_MapRGBA, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                 (format, r, g, b, a), 0)
QUIZBOLT_FORWARD(sdl, SDL_bool, SDL_IntersectRect, (const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result), (a, b, result),
                 SDL_FALSE)
QUIZBOLT_FORWARD(sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)
QUIZBOLT_FORWARD(sdl, int, SDL_RWclose, (SDL_RWops* context), (context), -1)

QUIZBOLT_FORWARD(sdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* surface), (surface), nullptr)
QUIZBOLT_FORWARD(sdl, void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer), )
QUIZBOLT_FORWARD(sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h), (renderer, w, h), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                 (renderer, r, g, b, a), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer* renderer, SDL_BlendMode mode), (renderer, mode), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderFillRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderCopy,
                 (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
                 (renderer, texture, srcrect, dstrect), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderSetClipRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderSetViewport, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_RenderReadPixels,
                 (SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
                 (renderer, rect, format, pixels, pitch), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer), )
QUIZBOLT_FORWARD(sdl, SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer* renderer, SDL_Surface* surface),
                 (renderer, surface), nullptr)
QUIZBOLT_FORWARD(sdl, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access, int w, int h),
                 (renderer, format, access, w, h), nullptr)
QUIZBOLT_FORWARD(sdl, int, SDL_LockTexture, (SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch),
                 (texture, rect, pixels, pitch), -1)
QUIZBOLT_FORWARD(sdl, void, SDL_UnlockTexture, (SDL_Texture* texture), (texture), )
QUIZBOLT_FORWARD(sdl, void, SDL_DestroyTexture, (SDL_Texture* texture), (texture), )
QUIZBOLT_FORWARD(sdl, int, SDL_SetTextureBlendMode, (SDL_Texture* texture, SDL_BlendMode mode), (texture, mode), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_SetTextureAlphaMod, (SDL_Texture* texture, Uint8 alpha), (texture, alpha), -1)
QUIZBOLT_FORWARD(sdl, int, SDL_SetTextureColorMod, (SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b), -1)
