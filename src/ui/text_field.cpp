#include "ui/text_field.h"

namespace ui {

void TextField::Draw(DrawContext& context) {
    if (text_.empty()) return;
    engine::TextStyle s = style_;
    s.size = context.ScaleY(style_.size);
    if (s.size < 1) return;
    s.color = style_.color.WithAlpha(context.alpha);
    context.canvas.DrawText(text_, context.ToScreen(0, 0, width(), height()), s);
}

}  // namespace ui
