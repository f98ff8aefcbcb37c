#pragma once
// The text font: a CJK-capable system font found through fontconfig, opened per pixel size.
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace app {

// The font file, or empty when the system has none that covers Chinese.
std::string FindCjkFont();
// The message for a system without one (names the package to install).
const char* MissingFontMessage();

class Fonts {
public:
    explicit Fonts(std::string file) : file_(std::move(file)) {}
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    bool usable() const { return !file_.empty(); }
    // Null when the font cannot be opened (logged once).
    TTF_Font* Get(int pixelSize, bool bold);

private:
    std::string file_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    bool failed_ = false;
};

}  // namespace app
