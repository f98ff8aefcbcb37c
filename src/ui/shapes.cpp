/*
 * Draws pictures and simple shapes into the object's screen rectangle, with the context's alpha
 * applied. A graph paints its fill first, then its outline, then its texture, so each covers the
 * one before.
 */
#include "ui/shapes.h"

#include <algorithm>

namespace ui {

void Image::Draw(DrawContext& context) {
    if (texture_) context.canvas.DrawImage(*texture_, context.ToScreen(0, 0, width(), height()), context.alpha);
}

void Graph::Draw(DrawContext& context) {
    engine::Canvas& canvas = context.canvas;
    engine::Rect r = context.ToScreen(0, 0, width(), height());
    float a = context.alpha;
    float line = context.xform.scale.y * lineSize;
    switch (shape) {
        case Shape::Rect:
            // A fully transparent colour skips the fill, which leaves an outline-only shape.
            if (color.a) canvas.FillRect(r, color.WithAlpha(a));
            if (line > 0 && lineColor.a) canvas.StrokeRoundedRect(r, 0, line, lineColor.WithAlpha(a));
            break;
        case Shape::RoundRect: {
            // Capped at half the shorter side, so a radius of 50 on a 200 by 60 rectangle becomes
            // 30.
            float rad = std::min(context.ScaleY(radius), std::min(r.w, r.h) / 2);
            if (color.a) canvas.FillRoundedRect(r, rad, color.WithAlpha(a));
            if (line > 0 && lineColor.a) canvas.StrokeRoundedRect(r, rad, line, lineColor.WithAlpha(a));
            break;
        }
        case Shape::Circle: {
            float rad = std::min(r.w, r.h) / 2;
            if (color.a) canvas.FillCircle({r.x + r.w / 2, r.y + r.h / 2}, rad, color.WithAlpha(a));
            if (line > 0 && lineColor.a)
                canvas.StrokeRoundedRect({r.x + r.w / 2 - rad, r.y + r.h / 2 - rad, 2 * rad, 2 * rad}, rad, line,
                                         lineColor.WithAlpha(a));
            break;
        }
    }
    if (texture) canvas.DrawImage(*texture, r, a);
}

}  // namespace ui
