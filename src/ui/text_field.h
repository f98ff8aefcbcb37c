#pragma once
// A text field: one string drawn in its rectangle with a font size, colour and alignment; a
// single line too wide for its rectangle is drawn smaller.
#include "ui/object.h"

namespace ui {

class TextField : public UIObject {
public:
    std::string text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

    const engine::TextStyle& style() const { return style_; }
    engine::TextStyle& style() { return style_; }
    float fontSize() const { return style_.size; }
    void SetFontSize(float size) { style_.size = size; }
    engine::Color color() const { return style_.color; }
    void SetColor(engine::Color color) { style_.color = color; }
    void SetAlign(engine::Align align, engine::VAlign valign = engine::VAlign::Middle) {
        style_.align = align;
        style_.valign = valign;
    }

    TextField* AsTextField() override { return this; }
    const char* typeName() const override { return "text"; }
    void Draw(DrawContext& context) override;
    // Text is not a tap target of its own: taps go to what lies beneath (its button).
    UIObject* HitTest(glm::vec2) override { return nullptr; }

private:
    std::string text_;
    engine::TextStyle style_{40, engine::Color{}, engine::Align::Center, engine::VAlign::Middle, false, false};
};

}  // namespace ui
