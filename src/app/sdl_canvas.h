#pragma once
// engine::Canvas on an SDL renderer (the window's, or a software one on an off-screen surface).
// Round shapes come from anti-aliased disc and ring textures cached per radius and colour; text is drawn
// with SDL2_ttf and cached per string and size.
#include <SDL2/SDL.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/canvas.h"

namespace app {

class Fonts;

class SdlCanvas : public engine::Canvas {
public:
    SdlCanvas(SDL_Renderer* renderer, Fonts& fonts);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int width() const override;
    int height() const override;
    void Clear(engine::Color color) override;
    void FillRect(const engine::Rect& r, engine::Color color) override;
    void FillRoundedRect(const engine::Rect& r, float radius, engine::Color color) override;
    void StrokeRoundedRect(const engine::Rect& r, float radius, float thickness, engine::Color color) override;
    void FillCircle(glm::vec2 center, float radius, engine::Color color) override;
    void DrawImage(engine::Texture& texture, const engine::Rect& dst, float alpha) override;
    void DrawText(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style) override;
    glm::vec2 MeasureText(std::string_view utf8, const engine::TextStyle& style) override;
    // Where DrawText puts that text; an empty rectangle when it draws nothing.
    engine::Rect TextRect(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style);
    void PushClip(const engine::Rect& r) override;
    void PopClip() override;

private:
    struct TextKey {
        std::string text;
        int size;
        bool bold;
        int wrap;
    };
    // A key looked up without a copy of its text: a still frame measures every text it shows.
    struct TextKeyView {
        std::string_view text;
        int size;
        bool bold;
        int wrap;
    };
    // Hashed: a still frame looks every text it shows up here.
    struct TextHash {
        using is_transparent = void;
        template <class Key>
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string_view>{}(k.text);
            return h ^ (static_cast<std::size_t>(k.size) * 0x9e3779b97f4a7c15ull + (k.bold ? 1u : 0u) + (static_cast<std::size_t>(k.wrap) << 1));
        }
    };
    struct TextEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.size == b.size && a.bold == b.bold && a.wrap == b.wrap && std::string_view(a.text) == b.text;
        }
    };
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;
    };
    struct ImageEntry {
        std::weak_ptr<void> handle;
        SDL_Texture* texture;
    };
    // A disc or ring of one colour (thickness 0: a full disc).
    SDL_Texture* Ring(int radius, int thickness, engine::Color color);
    void Corners(const SDL_Rect& r, int radius, SDL_Texture* ring);
    const TextTexture* Text(const TextKey& key);
    // The rendered text and where it goes in its box; null when there is nothing to draw.
    const TextTexture* Placed(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style,
                              SDL_Rect& at);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    struct RingKey {
        int radius, thickness;
        Uint8 r, g, b, a;
        auto operator<=>(const RingKey&) const = default;
    };
    std::map<RingKey, SDL_Texture*> rings_;
    std::size_t ringPixels_ = 0;
    std::unordered_map<TextKey, TextTexture, TextHash, TextEqual> texts_;
    // Sizes of one-line texts (wrap 0): a text field measures its text every frame, and
    // shaping it each time was most of a static menu's frame.
    std::unordered_map<TextKey, glm::vec2, TextHash, TextEqual> measured_;
    std::map<const void*, ImageEntry> images_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace app
