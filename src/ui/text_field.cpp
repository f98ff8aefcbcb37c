#include "ui/text_field.h"

#include <cmath>

namespace ui {

void TextField::Draw(DrawContext& context) {
    if (text_.empty()) return;
    engine::TextStyle s = style_;
    s.size = context.ScaleY(style_.size);
    if (s.size < 1) return;
    s.color = style_.color.WithAlpha(context.alpha);
    engine::Rect box = context.ToScreen(0, 0, width(), height());
    if (!s.wrap) {  // one line never spills out of its box: it gets smaller instead
        float w = context.canvas.MeasureText(text_, s).x;
        if (w > box.w && w > 0) s.size = std::floor(s.size * box.w / w);
        if (s.size < 1) return;
    }
    context.canvas.DrawText(text_, box, s);
}

}  // namespace ui
