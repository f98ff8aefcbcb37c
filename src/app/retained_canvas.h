#pragma once
// A frame's drawing recorded, compared with the frame before, and drawn onto the real canvas
// only where the two differ: a frame that changes nothing draws nothing, and one whose countdown
// bar moved redraws the bar. The canvas it draws onto must keep its pixels between frames.
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"

namespace app {

class SdlCanvas;

class RetainedCanvas : public engine::Canvas {
public:
    explicit RetainedCanvas(SdlCanvas& target) : target_(target) {}

    // Starts recording a frame.
    void Begin();
    // Draws what changed since the last drawn frame (everything when asked, or when the target's
    // pixels were lost) and answers whether anything was drawn.
    bool Finish(bool everything);
    // The areas the last Finish drew.
    const std::vector<engine::Rect>& damage() const { return damage_; }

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
    void PushClip(const engine::Rect& r) override;
    void PopClip() override;

private:
    enum class Kind { Clear, FillRect, FillRoundedRect, StrokeRoundedRect, FillCircle, Image, Text, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Clear;
        engine::Rect rect{};  // the shape, image destination, text box or clip
        float a = 0, b = 0;   // radius and thickness, or alpha
        engine::Color color{};
        engine::TextStyle style{};
        std::string text{};
        engine::Texture* texture = nullptr;
        const void* pixels = nullptr;  // the texture's bytes: a changed image is another drawing
        engine::Rect bounds{};         // every pixel it may touch
        bool placed = true;            // false: a text's bounds, not yet worked out
        bool operator==(const Command& other) const { return Same(other, other.text); }
        bool Same(const Command& other, std::string_view otherText) const;
    };
    // A frame is compared with the last as it is recorded, and copied only from where they part:
    // a still frame writes and allocates nothing.
    void Record(Command command, std::string_view text = {});
    // This frame leaves the last one's course: its commands so far (the last one's head) are
    // copied, and the rest recorded after them.
    void Part();
    // The frame just recorded: the last one itself when the two never parted.
    std::vector<Command>& Current();
    // A text is placed only when its bounds are asked for: a still frame asks for none.
    const engine::Rect& Bounds(Command& command);
    void AddDamage(const engine::Rect& r);
    void Replay(std::vector<Command>& frame, const engine::Rect& area);
    // Whether the command paints every pixel of area, whatever was there before.
    static bool Covers(const Command& command, const engine::Rect& area);

    SdlCanvas& target_;
    std::vector<Command> frame_, last_;
    std::size_t recorded_ = 0;  // commands of this frame so far
    bool parted_ = false;       // whether this frame is in frame_, having left last_'s course
    std::vector<engine::Rect> damage_;
    int lastWidth_ = -1, lastHeight_ = -1;
};

}  // namespace app
