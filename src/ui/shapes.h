#pragma once
// Images (a package texture stretched over the rectangle) and graphs (drawn shapes).
#include <memory>

#include "engine/texture.h"
#include "ui/object.h"

namespace ui {

class Image : public UIObject {
public:
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<engine::Texture> t) { texture_ = std::move(t); }
    Image* AsImage() override { return this; }
    const char* typeName() const override { return "image"; }
    void Draw(DrawContext& context) override;
    // Pictures are decoration: taps go to what lies beneath.
    UIObject* HitTest(glm::vec2) override { return nullptr; }

private:
    std::shared_ptr<engine::Texture> texture_;
};

enum class Shape { Rect, RoundRect, Circle };

class Graph : public UIObject {
public:
    Shape shape = Shape::Rect;
    engine::Color color = engine::Color::Hex(0xFFFFFF);
    float radius = 0;  // corners of a RoundRect
    float lineSize = 0;
    engine::Color lineColor = engine::Color::Hex(0x000000, 0);
    std::shared_ptr<engine::Texture> texture;  // drawn over the shape's rectangle when set

    Graph* AsGraph() override { return this; }
    const char* typeName() const override { return "graph"; }
    void Draw(DrawContext& context) override;
};

}  // namespace ui
