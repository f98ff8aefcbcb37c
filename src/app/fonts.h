#pragma once
// The text font: a CJK-capable system font found through fontconfig, opened once and sized for
// each use, with its family's real bold face where the system has one.
#include <latch>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace app {

struct FontFace {
    std::string file;  // empty: none
    long index = 0;    // the face inside a collection file
};

struct FontFaces {
    FontFace regular;
    FontFace bold;  // empty when the family has no bold face
    bool usable() const { return !regular.file.empty(); }
};

// The faces, or an empty regular face when the system has no font that covers Chinese.
FontFaces FindCjkFonts();
// The message for a system without one (names the package to install).
const char* MissingFontMessage();

class Fonts {
public:
    // The system's faces, looked up when text is first measured or drawn: the search costs
    // more than a headless run that draws nothing does in all.
    Fonts() = default;
    explicit Fonts(FontFaces faces) : faces_(std::move(faces)) {}
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    bool usable() { return Faces().usable(); }
    // Looks the faces up and opens them on a thread of their own while the caller goes on (a
    // window showing its first frame). Whether there are faces waits for the look-up only; the
    // first text waits for the opening too.
    void Preload();

    // The face for text of that size: the bold face, or the regular one, good until the next
    // Get or Outlined of the same face. Null when the font cannot be opened (logged once).
    TTF_Font* Get(int pixelSize, bool bold);
    // How many pixels the strokes of bold text must be widened by on every side when the family
    // has no bold face (0 when it has one, or for regular text). Wider strokes keep CJK text
    // crisp where the library's own synthetic bold only smears it sideways.
    int Widening(int pixelSize, bool bold);
    // The regular face outlined by that many pixels (the band around every stroke), good until
    // the next Outlined with the same outline.
    TTF_Font* Outlined(int pixelSize, int outline);

private:
    const FontFaces& Faces();
    void JoinPreload();
    TTF_Font* Open(const FontFace& face, int pixelSize, int outline);

    std::optional<FontFaces> faces_;
    // One font per face and outline, set to the size each use asks for: opening a face reads a
    // CJK collection's tables (a millisecond each time), sizing it costs nothing.
    struct Sized {
        TTF_Font* font;
        int size;
    };
    std::map<std::pair<bool, int>, Sized> open_;  // bold face, outline
    bool ttfStarted_ = false;
    bool failed_ = false;
    bool missingSaid_ = false;
    std::latch found_{1};  // faces_ is set, once a preload has started
    std::thread preload_;  // touches the members above until joined
};

}  // namespace app
