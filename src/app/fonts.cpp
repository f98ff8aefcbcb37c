#include "app/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/log.h"

namespace app {
namespace {

constexpr FcChar32 kProbe = 0x83B7;  // 获, a character every screen of the game may show

std::string MatchFamily(FcConfig* config, const char* family) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcCharSet* chars = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kProbe) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

const char* MissingFontMessage() {
    return "no CJK-capable font found through fontconfig: install the Debian package fonts-wqy-microhei "
           "(or fonts-droid-fallback), e.g. with scripts/deps";
}

std::string FindCjkFont() {
    if (!FcInit()) return {};
    FcConfig* config = FcConfigGetCurrent();
    std::string file;
    for (const char* family : {"WenQuanYi Micro Hei", "Droid Sans Fallback", "Noto Sans CJK SC", "sans:lang=zh-cn"})
        if (file = MatchFamily(config, family); !file.empty()) break;
    FcFini();  // fontconfig is needed only for this look-up
    return file;
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    if (file_.empty() || failed_) return nullptr;
    pixelSize = pixelSize < 4 ? 4 : pixelSize > 400 ? 400 : pixelSize;
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file_.c_str(), pixelSize);
    if (!font) {
        engine::Log::Error("cannot open the font " + file_ + ": " + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_[key] = font;
    return font;
}

}  // namespace app
