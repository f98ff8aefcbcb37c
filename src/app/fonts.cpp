/*
 * Finds a system font that covers Chinese and hands out SDL_ttf fonts opened from it. FindCjkFonts
 * asks fontconfig for a regular face and, through BoldOf, for a separate bold one; the result is
 * kept in faces_, which Faces fills on demand unless Preload's thread does so first. Get and
 * Outlined both end in Open, which keeps its fonts in open_ and resizes them there. That map
 * belongs to the preload thread while it runs, so both join the thread before they call Open.
 */
#include "app/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/log.h"

namespace app {
namespace {

constexpr FcChar32 kProbe = 0x83B7;  // 获, a character every screen of the game may show

struct Match {
    FontFace face;
    std::string family;
    bool synthetic = false;  // fontconfig would embolden a lighter face
};

// Returns an empty face.file when nothing suitable was found; callers test that field alone.
// FcFontMatch gives the nearest font it has rather than failing on an unknown family, so the
// result counts only if its character set holds kProbe.
Match MatchPattern(FcConfig* config, const std::string& name) {
    Match m;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return m;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcCharSet* chars = nullptr;
        FcChar8* path = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        FcBool embolden = FcFalse;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kProbe) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The strings belong to the match pattern, so they are copied before FcPatternDestroy
            // frees them.
            m.face.file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) m.face.index = index;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
                m.family = reinterpret_cast<const char*>(family);
            m.synthetic = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return m;
}

// The family's own bold face: another face than the regular one that fontconfig does not embolden.
FontFace BoldOf(FcConfig* config, const Match& regular) {
    if (regular.family.empty()) return {};
    Match bold = MatchPattern(config, regular.family + ":weight=bold");
    // Asking for bold may bring back another family, which would not fit the regular text beside
    // it.
    if (bold.face.file.empty() || bold.synthetic || bold.family != regular.family) return {};
    // A family without bold answers with its regular face again. The index is compared too,
    // because one collection file can hold several faces.
    if (bold.face.file == regular.face.file && bold.face.index == regular.face.index) return {};
    return bold.face;
}

}  // namespace

const char* MissingFontMessage() {
    return "no CJK-capable font found through fontconfig: install the Debian package fonts-wqy-microhei "
           "or fonts-noto-cjk (which has a bold face), e.g. with scripts/deps";
}

FontFaces FindCjkFonts() {
    FontFaces faces;
    if (!FcInit()) return faces;
    FcConfig* config = FcConfigGetCurrent();
    // Families with a real bold face first.
    for (const char* family : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback", "sans:lang=zh-cn"}) {
        // The match may be of another family than the one asked for, so BoldOf goes by the family
        // the match reports, not by the name in this list.
        Match regular = MatchPattern(config, std::string(family) + ":weight=regular");
        if (regular.face.file.empty()) continue;
        faces.regular = regular.face;
        faces.bold = BoldOf(config, regular);
        break;
    }
    FcFini();  // fontconfig is needed only for this look-up
    return faces;
}

Fonts::~Fonts() {
    // The thread may still be adding to open_, and destroying a joinable std::thread would
    // terminate the process. The fonts are then closed before TTF_Quit, which ends the library
    // they depend on.
    JoinPreload();
    for (auto& [key, open] : open_) TTF_CloseFont(open.font);
    if (ttfStarted_) TTF_Quit();
}

void Fonts::Preload() {
    if (faces_ || preload_.joinable()) return;
    preload_ = std::thread([this] {
        faces_ = FindCjkFonts();
        // Released before the slower opening, so Faces can answer early; from here on the thread
        // only reads faces_.
        found_.count_down();
        if (!faces_->usable()) return;  // said at the first use, on the main thread
        constexpr int kFirstSize = 20;  // any: each use sets its own
        Open(faces_->regular, kFirstSize, 0);
        if (!faces_->bold.file.empty()) Open(faces_->bold, kFirstSize, 0);
    });
}

void Fonts::JoinPreload() {
    if (preload_.joinable()) preload_.join();
}

const FontFaces& Fonts::Faces() {
    if (preload_.joinable()) found_.wait();
    if (!faces_) faces_ = FindCjkFonts();
    if (!faces_->usable() && !missingSaid_) {
        engine::Log::Error(MissingFontMessage());
        missingSaid_ = true;
    }
    return *faces_;
}

TTF_Font* Fonts::Open(const FontFace& face, int pixelSize, int outline) {
    // failed_ stays set: after one failure each later call returns null here and logs nothing
    // more.
    if (face.file.empty() || failed_) return nullptr;
    if (!ttfStarted_ && TTF_Init() != 0) {
        engine::Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    ttfStarted_ = true;
    pixelSize = std::clamp(pixelSize, 4, 400);
    // The bold face is recognised by its address, so face must be a reference into faces_; a copy
    // of the bold face would be filed as regular.
    auto key = std::make_pair(&face == &faces_->bold, outline);
    auto it = open_.find(key);
    if (it == open_.end()) {
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
        if (!font) {
            engine::Log::Error("cannot open the font " + face.file + ": " + TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        return open_.emplace(key, Sized{font, pixelSize}).first->second.font;
    }
    Sized& open = it->second;
    // The font is shared by its users: Get(20, false) followed by Get(32, false) returns the same
    // pointer, now sized 32.
    if (open.size != pixelSize) {
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            engine::Log::Error("cannot size the font " + face.file + " to " + std::to_string(pixelSize) + ": " + TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        open.size = pixelSize;
    }
    return open.font;
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    JoinPreload();
    const FontFaces& faces = Faces();
    return Open(bold && !faces.bold.file.empty() ? faces.bold : faces.regular, pixelSize, 0);
}

int Fonts::Widening(int pixelSize, bool bold) {
    if (!bold || !Faces().bold.file.empty()) return 0;
    // One pixel per 32 of text size, rounded to nearest and at least 1: size 15 gives 31/32 = 0,
    // raised to 1; size 20 gives 36/32 = 1; size 48 gives 64/32 = 2.
    return std::max(1, (pixelSize + 16) / 32);
}

TTF_Font* Fonts::Outlined(int pixelSize, int outline) {
    JoinPreload();
    return Open(Faces().regular, pixelSize, outline);
}

}  // namespace app
