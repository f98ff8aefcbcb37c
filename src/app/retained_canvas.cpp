/*
 * Records the drawing calls of a frame, compares them with those of the last frame and redraws
 * only the areas that differ. Between Begin() and Finish() the drawing methods go through
 * Record(), which merely counts while the commands match last_ and starts filling frame_ at the
 * first difference. Finish() turns the differences into damage_ areas and has Replay() draw the
 * frame into target_, clipped to each one. The target must therefore still hold the last frame's
 * pixels; when it does not, Finish() has to be called with everything set.
 */
#include "app/retained_canvas.h"

#include <algorithm>
#include <cmath>

#include "app/sdl_canvas.h"
#include "engine/texture.h"

namespace app {
namespace {

// More separate areas than this are drawn as their union: each area replays the whole frame.
constexpr std::size_t kMaxAreas = 8;

engine::Rect Grown(const engine::Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

bool Empty(const engine::Rect& r) { return r.w <= 0 || r.h <= 0; }

// Rectangles that only share an edge do not overlap: {0,0,10,10} and {10,0,5,5} fail the strict
// test 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The smallest rectangle around both, including any gap between them.
engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The size comes out zero or negative when the two do not overlap, so AddDamage() tests for that
// first.
engine::Rect Intersection(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    return {x0, y0, std::min(a.x + a.w, b.x + b.w) - x0, std::min(a.y + a.h, b.y + b.h) - y0};
}

// Whole pixels, so that replays clipped to neighbouring areas meet without a seam.
engine::Rect PixelAligned(const engine::Rect& r) {
    // Rounds outwards: x 10.4 with width 5.2 ends at 15.6, so it becomes x 10 with width 6.
    float x0 = std::floor(r.x), y0 = std::floor(r.y);
    return {x0, y0, std::ceil(r.x + r.w) - x0, std::ceil(r.y + r.h) - y0};
}

bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SameRect(const engine::Rect& a, const engine::Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameStyle(const engine::TextStyle& a, const engine::TextStyle& b) {
    return a.size == b.size && SameColor(a.color, b.color) && a.align == b.align && a.valign == b.valign &&
           a.bold == b.bold && a.wrap == b.wrap;
}

}  // namespace

// The text comes apart from the command so that an unchanged string is compared without being
// copied. Bounds are left out, as they follow from the other fields. Comparing pixels as well as
// texture makes a new buffer behind the same texture count as a change.
bool RetainedCanvas::Command::Same(const Command& o, std::string_view otherText) const {
    return kind == o.kind && SameRect(rect, o.rect) && a == o.a && b == o.b && SameColor(color, o.color) &&
           SameStyle(style, o.style) && text == otherText && texture == o.texture && pixels == o.pixels;
}

void RetainedCanvas::Begin() {
    recorded_ = 0;
    parted_ = false;
}

int RetainedCanvas::width() const { return target_.width(); }
int RetainedCanvas::height() const { return target_.height(); }

// While the frame follows the last one, a matching command is dropped and last_ keeps its own
// copy, along with any text bounds already measured. The first mismatch calls Part(), and from
// then on commands are appended without comparing.
void RetainedCanvas::Record(Command command, std::string_view text) {
    if (!parted_) {
        if (recorded_ < last_.size() && last_[recorded_].Same(command, text)) {
            ++recorded_;
            return;
        }
        Part();
    }
    frame_.push_back(std::move(command));
    frame_.back().text.assign(text);
    ++recorded_;
}

// Copies the part both frames share, so frame_ is complete from its start: with recorded_ at 3 it
// receives last_[0] to last_[2], and the differing command is appended next.
void RetainedCanvas::Part() {
    frame_.assign(last_.begin(), last_.begin() + static_cast<std::ptrdiff_t>(recorded_));
    parted_ = true;
}

// Gives the complete list for this frame. When 7 commands match a last frame of 10, nothing has
// parted yet, and the 7 are copied so that the missing 3 show up as a change. When all 10 match,
// last_ itself serves as the frame.
std::vector<RetainedCanvas::Command>& RetainedCanvas::Current() {
    if (!parted_ && recorded_ < last_.size()) Part();  // the frame ended early: its commands are last_'s head
    return parted_ ? frame_ : last_;
}

void RetainedCanvas::Clear(engine::Color color) {
    Record({.kind = Kind::Clear, .color = color,
            .bounds = {0, 0, static_cast<float>(width()), static_cast<float>(height())}});
}

void RetainedCanvas::FillRect(const engine::Rect& r, engine::Color color) {
    Record({.kind = Kind::FillRect, .rect = r, .color = color, .bounds = Grown(r, 1)});
}

void RetainedCanvas::FillRoundedRect(const engine::Rect& r, float radius, engine::Color color) {
    Record({.kind = Kind::FillRoundedRect, .rect = r, .a = radius, .color = color, .bounds = Grown(r, 1)});
}

void RetainedCanvas::StrokeRoundedRect(const engine::Rect& r, float radius, float thickness, engine::Color color) {
    Record({.kind = Kind::StrokeRoundedRect, .rect = r, .a = radius, .b = thickness, .color = color,
            .bounds = Grown(r, 1)});
}

void RetainedCanvas::FillCircle(glm::vec2 center, float radius, engine::Color color) {
    engine::Rect square{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    // The circle is kept as its enclosing square; Replay() gets the centre back by adding the
    // radius to the corner.
    Record({.kind = Kind::FillCircle, .rect = square, .a = radius, .color = color, .bounds = Grown(square, 1)});
}

void RetainedCanvas::DrawImage(engine::Texture& texture, const engine::Rect& dst, float alpha) {
    // Only the address is kept, so the texture must live until Finish() has replayed the frame.
    Record({.kind = Kind::Image, .rect = dst, .a = alpha, .texture = &texture, .pixels = texture.bytes().data(),
            .bounds = Grown(dst, 1)});
}

void RetainedCanvas::DrawText(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style) {
    // The bounds are left to Bounds(), so text that equals the last frame's is dropped without
    // being measured.
    Record({.kind = Kind::Text, .rect = box, .style = style, .placed = false}, utf8);
}

const engine::Rect& RetainedCanvas::Bounds(Command& c) {
    if (!c.placed) {
        c.bounds = Grown(target_.TextRect(c.text, c.rect, c.style), 1);
        c.placed = true;
    }
    return c.bounds;
}

glm::vec2 RetainedCanvas::MeasureText(std::string_view utf8, const engine::TextStyle& style) {
    return target_.MeasureText(utf8, style);
}

// With the clip itself as bounds, a clip that moves damages both the area it showed and the one it
// shows now.
void RetainedCanvas::PushClip(const engine::Rect& r) { Record({.kind = Kind::PushClip, .rect = r, .bounds = r}); }

void RetainedCanvas::PopClip() { Record({.kind = Kind::PopClip}); }

void RetainedCanvas::AddDamage(const engine::Rect& r) {
    engine::Rect screen{0, 0, static_cast<float>(width()), static_cast<float>(height())};
    if (Empty(r) || !Overlap(r, screen)) return;
    engine::Rect area = Intersection(PixelAligned(r), screen);
    // Areas that meet become one, so no pixel is drawn twice.
    for (auto it = damage_.begin(); it != damage_.end();) {
        if (Overlap(*it, area)) {
            area = Union(area, *it);
            // The area has grown and may now meet one already passed over, so the search starts
            // again from the beginning.
            damage_.erase(it);
            it = damage_.begin();
        } else {
            ++it;
        }
    }
    damage_.push_back(area);
    // The ninth separate area folds them all into one: more pixels are drawn, but the frame is
    // replayed once instead of nine times.
    if (damage_.size() > kMaxAreas) {
        engine::Rect all = damage_.front();
        for (const engine::Rect& d : damage_) all = Union(all, d);
        damage_.assign(1, all);
    }
}

// An opaque clear, or an opaque rectangle over the whole area (its edges, rounded to pixels,
// stay outside an area of whole pixels).
bool RetainedCanvas::Covers(const Command& c, const engine::Rect& area) {
    if (c.color.a != 255) return false;
    if (c.kind == Kind::Clear) return true;
    return c.kind == Kind::FillRect && c.rect.x <= area.x && c.rect.y <= area.y &&
           c.rect.x + c.rect.w >= area.x + area.w && c.rect.y + c.rect.h >= area.y + area.h;
}

void RetainedCanvas::Replay(std::vector<Command>& frame, const engine::Rect& area) {
    // What the last unclipped cover of the area hides is not drawn.
    std::size_t first = 0;
    // A cover inside a clip does not count: the clip may leave part of the area bare, and starting
    // there would skip the PushClip before it. If the last full cover is command 5, commands 0 to
    // 4 are not drawn.
    for (std::size_t i = 0, open = 0; i < frame.size(); ++i) {
        const Command& c = frame[i];
        if (c.kind == Kind::PushClip) ++open;
        else if (c.kind == Kind::PopClip) open -= open > 0;
        else if (open == 0 && Covers(c, area)) first = i;
    }
    target_.PushClip(area);
    // Counts the frame's own clips only, so a stray PopClip cannot remove the area's clip pushed
    // above.
    int depth = 0;
    for (std::size_t i = first; i < frame.size(); ++i) {
        Command& c = frame[i];
        // Clips are handled before the overlap test: skipping one that lies outside the area would
        // let the commands in it draw unclipped.
        if (c.kind == Kind::PushClip) {
            target_.PushClip(c.rect);
            ++depth;
            continue;
        }
        if (c.kind == Kind::PopClip) {
            if (depth > 0) {
                target_.PopClip();
                --depth;
            }
            continue;
        }
        if (!Overlap(Bounds(c), area)) continue;
        switch (c.kind) {
            case Kind::Clear: target_.FillRect(area, c.color); break;  // the clip holds, unlike a clear
            case Kind::FillRect: target_.FillRect(c.rect, c.color); break;
            case Kind::FillRoundedRect: target_.FillRoundedRect(c.rect, c.a, c.color); break;
            case Kind::StrokeRoundedRect: target_.StrokeRoundedRect(c.rect, c.a, c.b, c.color); break;
            case Kind::FillCircle: target_.FillCircle({c.rect.x + c.a, c.rect.y + c.a}, c.a, c.color); break;
            case Kind::Image: target_.DrawImage(*c.texture, c.rect, c.a); break;
            case Kind::Text: target_.DrawText(c.text, c.rect, c.style); break;
            case Kind::PushClip:
            case Kind::PopClip: break;
        }
    }
    // Closes clips the frame left open, then the area's own, so the target ends with as many clips
    // as it had.
    for (; depth > 0; --depth) target_.PopClip();
    target_.PopClip();
}

// Call once after the frame's last drawing call. Returns false when there was no damage and so
// nothing was replayed.
bool RetainedCanvas::Finish(bool everything) {
    damage_.clear();
    std::vector<Command>& frame = Current();
    int w = width(), h = height();
    if (everything || w != lastWidth_ || h != lastHeight_) {
        AddDamage({0, 0, static_cast<float>(w), static_cast<float>(h)});
    } else if (!parted_) {  // the same drawing as the last frame
    } else if (frame.size() == last_.size()) {
        // With equal counts, commands are compared pair by pair. Both bounds are damaged: the old
        // ones to wipe what was there, the new ones to draw what replaces it.
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (!(frame[i] == last_[i])) {
                AddDamage(Bounds(last_[i]));
                AddDamage(Bounds(frame[i]));
            }
    } else {  // something came or went: what lies between the common start and end changed
        // From A B C D to A X B C D the head is 1 and the tail 3, so only X is damaged although
        // every later command has shifted.
        std::size_t head = 0, tail = 0;
        while (head < frame.size() && head < last_.size() && frame[head] == last_[head]) ++head;
        // The tail may not reach into the head: from A A to A, the one A would otherwise match
        // twice and the removed one would go undamaged.
        while (tail < frame.size() - head && tail < last_.size() - head &&
               frame[frame.size() - 1 - tail] == last_[last_.size() - 1 - tail])
            ++tail;
        for (std::size_t i = head; i < last_.size() - tail; ++i) AddDamage(Bounds(last_[i]));
        for (std::size_t i = head; i < frame.size() - tail; ++i) AddDamage(Bounds(frame[i]));
    }
    for (const engine::Rect& area : damage_) Replay(frame, area);
    lastWidth_ = w;
    lastHeight_ = h;
    // Makes this frame the one to compare with next; if nothing parted, last_ already is that
    // frame. The reference frame must not be used after the swap, as it then names the old
    // commands.
    if (parted_) last_.swap(frame_);
    return !damage_.empty();
}

}  // namespace app
