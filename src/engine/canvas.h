#pragma once
// The small drawing interface everything on screen goes through. Coordinates are screen pixels,
// origin at the top left. The SDL implementation draws to the window or to an off-screen
// surface; a null canvas draws nothing.
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

class Texture;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
    }
    Color WithAlpha(float factor) const {
        return {r, g, b, static_cast<std::uint8_t>(a * (factor < 0 ? 0 : factor > 1 ? 1 : factor))};
    }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32;  // pixels
    Color color;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    bool bold = false;
    bool wrap = false;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& r, Color color) = 0;
    virtual void FillRoundedRect(const Rect& r, float radius, Color color) = 0;
    virtual void StrokeRoundedRect(const Rect& r, float radius, float thickness, Color color) = 0;
    virtual void FillCircle(glm::vec2 center, float radius, Color color) = 0;
    virtual void DrawImage(Texture& texture, const Rect& dst, float alpha) = 0;
    virtual void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
    virtual glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style) = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

}  // namespace engine
