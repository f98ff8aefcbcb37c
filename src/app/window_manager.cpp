#include "app/window_manager.h"

#include <SDL2/SDL_syswm.h>

#include "engine/shared_library.h"

namespace app {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Looked up here rather than linked: SDL opens the X library itself, only when it runs on X.
engine::SharedLibrary x11("libX11.so.6");

bool X11WindowManagerRuns(Display* display) {
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                      unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(x11.Symbol("XInternAtom"));
    auto getProperty = reinterpret_cast<GetWindowProperty>(x11.Symbol("XGetWindowProperty"));
    auto free = reinterpret_cast<Free>(x11.Symbol("XFree"));
    if (!internAtom || !getProperty || !free) return true;  // cannot tell: leave it to SDL
    // An EWMH window manager names its check window on the root; nothing else sets it.
    Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    bool found = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                             &items, &left, &value) == Success &&
                 type == XA_WINDOW && items == 1;
    if (value) free(value);
    return found;
}
#endif

}  // namespace

bool WindowManaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return X11WindowManagerRuns(info.info.x11.display);
#endif
    return true;
}

}  // namespace app
