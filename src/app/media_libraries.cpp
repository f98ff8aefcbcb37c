// SDL2_ttf, SDL2_image, SDL2_mixer and fontconfig, each opened on its first use (see
// engine/shared_library.h): a headless run that draws nothing loads none of them. Every function
// of theirs the project calls needs its line here; a missing one is a link error.
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/shared_library.h"

namespace {
// Code, not state: a library is mapped once into the process, whatever world runs.
engine::SharedLibrary ttf("libSDL2_ttf-2.0.so.0");
// The names carry the library's ABI number, as in .so.0, because that is the file a runtime
// package installs. The bare .so link usually comes with the development package, which a player's
// system need not have. The object's own name is the first argument of the forwards below and ties
// each function to its library.
engine::SharedLibrary image("libSDL2_image-2.0.so.0");
// The mixer's fallback values describe a device that is not there: Mix_OpenAudio reports failure
// with -1, Mix_QuerySpec reports 0 for not opened, Mix_Playing reports 0 for nothing playing, and
// Mix_LoadWAV_RW yields no chunk. Code that checks these results as the library's documentation
// asks needs no separate case for a missing library.
engine::SharedLibrary mixer("libSDL2_mixer-2.0.so.0");
// FcInit falls back to FcFalse, which makes FindCjkFonts return empty faces before it touches a
// pattern. A system without fontconfig is therefore handled like one without a Chinese font: the
// message that names the packages to install is logged at the first use.
engine::SharedLibrary fontconfig("libfontconfig.so.1");
}  // namespace

// Each line gives the library object, the return type, the function's name, its parameters, the
// arguments to pass on and the fallback result. The parentheses keep a parameter list together as
// one macro argument despite its commas. For a void function the last argument is left empty, but
// its comma stays. The types must repeat those of the library's header included above. Choose a
// fallback that callers already take for failure: with -1 from TTF_Init, Fonts::Open logs the
// error, sets failed_ and returns null, so no other font function is reached from there.
QUIZBOLT_FORWARD(ttf, int, TTF_Init, (void), (), -1)
QUIZBOLT_FORWARD(ttf, void, TTF_Quit, (void), (), )
QUIZBOLT_FORWARD(ttf, TTF_Font*, TTF_OpenFontIndex, (const char* file, int size, long index), (file, size, index), nullptr)
QUIZBOLT_FORWARD(ttf, void, TTF_CloseFont, (TTF_Font* font), (font), )
QUIZBOLT_FORWARD(ttf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting), )
QUIZBOLT_FORWARD(ttf, void, TTF_SetFontOutline, (TTF_Font* font, int outline), (font, outline), )
QUIZBOLT_FORWARD(ttf, int, TTF_SetFontSize, (TTF_Font* font, int size), (font, size), -1)
QUIZBOLT_FORWARD(ttf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h), (font, text, w, h), -1)
QUIZBOLT_FORWARD(ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font* font, const char* text, SDL_Color fg),
                 (font, text, fg), nullptr)
QUIZBOLT_FORWARD(ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrap), (font, text, fg, wrap), nullptr)

QUIZBOLT_FORWARD(image, SDL_Surface*, IMG_Load_RW, (SDL_RWops* source, int freeSource), (source, freeSource), nullptr)
QUIZBOLT_FORWARD(image, SDL_Surface*, IMG_LoadTyped_RW, (SDL_RWops* source, int freeSource, const char* type),
                 (source, freeSource, type), nullptr)
QUIZBOLT_FORWARD(image, int, IMG_SavePNG, (SDL_Surface* surface, const char* file), (surface, file), -1)

QUIZBOLT_FORWARD(mixer, int, Mix_Init, (int flags), (flags), 0)
QUIZBOLT_FORWARD(mixer, void, Mix_Quit, (void), (), )
QUIZBOLT_FORWARD(mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunk),
                 (frequency, format, channels, chunk), -1)
QUIZBOLT_FORWARD(mixer, void, Mix_CloseAudio, (void), (), )
QUIZBOLT_FORWARD(mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels), 0)
QUIZBOLT_FORWARD(mixer, int, Mix_AllocateChannels, (int count), (count), 0)
QUIZBOLT_FORWARD(mixer, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops* source, int freeSource), (source, freeSource), nullptr)
QUIZBOLT_FORWARD(mixer, void, Mix_FreeChunk, (Mix_Chunk* chunk), (chunk), )
QUIZBOLT_FORWARD(mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)
QUIZBOLT_FORWARD(mixer, int, Mix_HaltChannel, (int channel), (channel), 0)
QUIZBOLT_FORWARD(mixer, void, Mix_Pause, (int channel), (channel), )
QUIZBOLT_FORWARD(mixer, void, Mix_Resume, (int channel), (channel), )
QUIZBOLT_FORWARD(mixer, int, Mix_Paused, (int channel), (channel), 0)
QUIZBOLT_FORWARD(mixer, int, Mix_Playing, (int channel), (channel), 0)
QUIZBOLT_FORWARD(mixer, int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
QUIZBOLT_FORWARD(mixer, Mix_Chunk*, Mix_GetChunk, (int channel), (channel), nullptr)
QUIZBOLT_FORWARD(mixer, void, Mix_ChannelFinished, (void (SDLCALL * finished)(int channel)), (finished), )

QUIZBOLT_FORWARD(fontconfig, FcBool, FcInit, (void), (), FcFalse)
QUIZBOLT_FORWARD(fontconfig, void, FcFini, (void), (), )
QUIZBOLT_FORWARD(fontconfig, FcConfig*, FcConfigGetCurrent, (void), (), nullptr)
QUIZBOLT_FORWARD(fontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name), nullptr)
QUIZBOLT_FORWARD(fontconfig, FcBool, FcConfigSubstitute, (FcConfig* config, FcPattern* pattern, FcMatchKind kind),
                 (config, pattern, kind), FcFalse)
QUIZBOLT_FORWARD(fontconfig, void, FcDefaultSubstitute, (FcPattern* pattern), (pattern), )
QUIZBOLT_FORWARD(fontconfig, FcPattern*, FcFontMatch, (FcConfig* config, FcPattern* pattern, FcResult* result),
                 (config, pattern, result), nullptr)
QUIZBOLT_FORWARD(fontconfig, void, FcPatternDestroy, (FcPattern* pattern), (pattern), )
QUIZBOLT_FORWARD(fontconfig, FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b),
                 (p, object, n, b), FcResultNoMatch)
QUIZBOLT_FORWARD(fontconfig, FcResult, FcPatternGetCharSet,
                 (const FcPattern* p, const char* object, int n, FcCharSet** c), (p, object, n, c), FcResultNoMatch)
QUIZBOLT_FORWARD(fontconfig, FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i),
                 (p, object, n, i), FcResultNoMatch)
QUIZBOLT_FORWARD(fontconfig, FcResult, FcPatternGetString,
                 (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s), FcResultNoMatch)
QUIZBOLT_FORWARD(fontconfig, FcBool, FcCharSetHasChar, (const FcCharSet* set, FcChar32 character), (set, character), FcFalse)
