/*
 * Draws a value's place between minimum and maximum, either as a track with one fill over it or as
 * a row of pills. Draw works in screen pixels taken from the context, and ratio() gives the plain
 * bar both its fill width and its choice of colour.
 */
#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/number_text.h"

namespace ui {

float ProgressBar::ratio() const {
    // An empty or reversed range reads as an empty bar, which also keeps the division below from a
    // zero divisor.
    if (max_ <= min_) return 0;
    return static_cast<float>(std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0));
}

std::string ProgressBar::text() const { return NumberText(value_) + "/" + NumberText(max_); }

void ProgressBar::Draw(DrawContext& context) {
    engine::Canvas& canvas = context.canvas;
    engine::Rect r = context.ToScreen(0, 0, width(), height());
    float radius = look_.radius < 0 ? r.h / 2 : context.ScaleY(look_.radius);
    float a = context.alpha;
    engine::Color fill = ratio() < 0.25f ? look_.lowFill : look_.fill;
    if (look_.segments && max_ >= 1 && max_ <= 20) {
        int n = static_cast<int>(max_);
        float gap = context.xform.scale.x * look_.gap;
        float w = (r.w - gap * (n - 1)) / n;
        int filled = static_cast<int>(std::lround(std::clamp(value_ - min_, 0.0, max_)));
        for (int i = 0; i < n; ++i) {
            engine::Rect seg{r.x + i * (w + gap), r.y, w, r.h};
            canvas.FillRoundedRect(seg, radius, (i < filled ? look_.fill : look_.track).WithAlpha(a));
        }
        return;
    }
    canvas.FillRoundedRect(r, radius, look_.track.WithAlpha(a));
    float fw = r.w * ratio();
    // Any fill above zero is at least two radii wide, so its round ends keep their shape: with the
    // default radius, 2% of a 400 by 40 bar is drawn 40 wide, not 8.
    if (fw > 0) canvas.FillRoundedRect({r.x, r.y, std::max(fw, std::min(r.w, 2 * radius)), r.h}, radius, fill.WithAlpha(a));
    if (look_.showText) {
        engine::TextStyle s{context.ScaleY(look_.fontSize), look_.textColor.WithAlpha(a), engine::Align::Center,
                            engine::VAlign::Middle, true, false};
        canvas.DrawText(text(), r, s);
    }
}

}  // namespace ui
