/*
 * Draws the engine's canvas calls through an SDL renderer, snapping float rectangles to whole
 * pixels first. Plain fills go straight to the renderer, while round shapes, images and text
 * become textures that are cached and copied on later draws. Text is rendered white and tinted at
 * each draw, whereas discs and rings carry their colour in their pixels. Clips form a stack whose
 * top is the renderer's clip rectangle, and Clear empties it. The cached textures belong to the
 * renderer, so the canvas must be destroyed before it.
 */
#include "app/sdl_canvas.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "app/fonts.h"
#include "engine/content_limits.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace app {
namespace {

// Bounds the rendered texts and the measured sizes separately, each cache being emptied whole when
// it reaches this count.
constexpr size_t kMaxTexts = 600;
constexpr size_t kMaxRings = 256;
// Equals 2048 x 2048, the texture of a single disc of radius 1024. A larger one is still made and
// kept, but the next new ring then empties the cache.
constexpr size_t kMaxRingPixels = 4 << 20;  // 16 MiB

SDL_Rect Snap(const engine::Rect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An opaque fill is written, not blended: the same pixels, several times faster.
void SetColor(SDL_Renderer* r, engine::Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Modulation stays on the texture, and one cached text may be drawn in several colours, so this
// has to run before each copy.
void Tint(SDL_Texture* t, engine::Color c) {
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
}

// Coverage of one pixel by a ring between inner and outer radius around the centre, sampled 4x4.
float Coverage(float px, float py, float c, float outer, float inner) {
    float cx = px + 0.5f - c, cy = py + 0.5f - c;
    float d = std::sqrt(cx * cx + cy * cy);
    // A pixel's corner lies about 0.707 from its centre, so beyond a margin of 0.75 the whole
    // pixel is on one side of the rim and needs no sampling.
    if (d < outer - 0.75f && d > inner + 0.75f) return 1;
    if (d > outer + 0.75f || d < inner - 0.75f) return 0;
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at the middles of a 4x4 grid, at offsets 0.125, 0.375, 0.625 and 0.875.
            // If 8 of the 16 fall within the ring, the coverage is 0.5.
            float dx = px + (sx + 0.5f) / 4 - c, dy = py + (sy + 0.5f) / 4 - c;
            float d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer && d2 >= inner * inner) ++hits;
        }
    return hits / 16.0f;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

// Only renderer textures are freed here; decoded image surfaces belong to the engine textures'
// backend handles.
SdlCanvas::~SdlCanvas() {
    for (auto& [k, t] : rings_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, e] : images_) SDL_DestroyTexture(e.texture);
}

int SdlCanvas::width() const {
    // The zeros are what the caller gets when SDL cannot report a size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlCanvas::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlCanvas::Clear(engine::Color color) {
    // A clip left over from earlier drawing must not limit what follows. A PopClip for a clip
    // dropped here finds the stack empty and leaves clipping off.
    SDL_RenderSetClipRect(renderer_, nullptr);
    clips_.clear();
    SetColor(renderer_, color);
    SDL_RenderClear(renderer_);
}

void SdlCanvas::FillRect(const engine::Rect& r, engine::Color color) {
    SDL_Rect s = Snap(r);
    if (s.w <= 0 || s.h <= 0 || !color.a) return;
    SetColor(renderer_, color);
    SDL_RenderFillRect(renderer_, &s);
}

SDL_Texture* SdlCanvas::Ring(int radius, int thickness, engine::Color color) {
    // Colour and alpha are part of the key because they are baked into the pixels: the same radius
    // in two colours makes two textures.
    const RingKey key{radius, thickness, color.r, color.g, color.b, color.a};
    if (auto it = rings_.find(key); it != rings_.end()) return it->second;
    const int side = radius * 2;
    const std::size_t size = static_cast<std::size_t>(side);
    // Animated shapes pass through many sizes and colours.
    if (rings_.size() >= kMaxRings || ringPixels_ + size * size > kMaxRingPixels) {
        // The whole cache goes at once, so a ring pointer returned earlier must not be used after
        // another call to Ring.
        for (auto& [k, t] : rings_) SDL_DestroyTexture(t);
        rings_.clear();
        ringPixels_ = 0;
    }
    // The colour is in the pixels: a blend without colour or alpha modulation takes SDL's fast
    // path, several times faster for a large disc.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, side, side);
    void* pixels = nullptr;
    int pitch = 0;
    // A failure is not cached, so the next draw of the same shape tries again; callers must accept
    // null.
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    // Thickness 0 gives an inner radius of 0, a full disc, and so does a thickness of at least the
    // radius.
    float outer = static_cast<float>(radius), inner = thickness > 0 ? std::max(0.0f, outer - thickness) : 0.0f;
    auto* px = static_cast<Uint32*>(pixels);
    // Pitch is in bytes and may exceed the row's own four bytes a pixel, so rows are stepped by it
    // and not by the side.
    const std::size_t stride = static_cast<std::size_t>(pitch) / 4;
    const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
    // One quarter is worked out and mirrored: the samples of a pixel and of its mirror image are
    // the same distances from the centre. In a row of the quarter the distance falls as x grows,
    // so only pixels near a rim are sampled; the runs between them are wholly in or out.
    const std::size_t half = size / 2;
    const Uint32 solid = (Uint32{color.a} << 24) | rgb;
    for (std::size_t y = 0; y < half; ++y) {
        // Vertical distance from this row's pixel centres to the disc's centre; the centre lies on
        // a pixel corner because the side is even.
        const float dy = float(y) + 0.5f - outer;
        // The first x whose centre is nearer than r, kept a pixel clear of the rim's samples.
        auto nearerFrom = [&](float r, float margin) -> std::size_t {
            const float h2 = r > 0 ? r * r - dy * dy : 0;
            // The row never comes within r of the centre, or r is not positive because there is no
            // hole. Answering half leaves the span that would start there empty.
            if (h2 <= 0) return half;
            const float x = outer - 0.5f - std::sqrt(h2) + margin;
            return static_cast<std::size_t>(std::clamp(std::ceil(x), 0.0f, float(half)));
        };
        // For a disc of radius 10, row 0 has dy -9.5: the outer limit 10.75 gives x 3.47, so
        // rimFrom is 4, and the limit 9.25 is never reached, so solidFrom is 10. Pixels 0 to 3 are
        // clear and 4 to 9 are sampled. In row 9 solidFrom is 2, so the solid run starts there.
        const std::size_t rimFrom = nearerFrom(outer + 0.75f, -1), solidFrom = nearerFrom(outer - 0.75f, 1);
        // The max calls keep the boundaries in rising order in rows that miss the hole or the
        // solid band. On a full disc a few pixels at the centre are still sampled, and come out
        // solid.
        const std::size_t solidTo = std::max(solidFrom, nearerFrom(inner + 0.75f, -1));
        const std::size_t holeFrom = std::max(solidTo, nearerFrom(inner - 0.75f, 1));
        Uint32* top = px + y * stride;
        Uint32* bottom = px + (size - 1 - y) * stride;
        auto put = [&](std::size_t x, Uint32 pixel) {
            top[x] = top[size - 1 - x] = bottom[x] = bottom[size - 1 - x] = pixel;
        };
        auto sampled = [&](std::size_t from, std::size_t to) {
            for (std::size_t x = from; x < to; ++x) {
                const float c = Coverage(float(x), float(y), outer, outer, inner);
                // Coverage scales only the alpha and leaves the colour as it is, as SDL's blend
                // mode expects: alpha 200 at coverage 0.5 is stored as 100.
                put(x, c >= 1 ? solid : c <= 0 ? 0 : (static_cast<Uint32>(std::lround(color.a * c)) << 24) | rgb);
            }
        };
        auto run = [&](std::size_t from, std::size_t to, Uint32 pixel) {
            if (from >= to) return;
            // The span from..to of the left half mirrors to size - to..size - from on the right:
            // with size 20, pixels 4 to 9 become 10 to 15.
            std::fill(top + from, top + to, pixel);
            std::fill(top + size - to, top + size - from, pixel);
            std::fill(bottom + from, bottom + to, pixel);
            std::fill(bottom + size - to, bottom + size - from, pixel);
        };
        // Together these five calls write each x from 0 to half exactly once. None may be skipped,
        // even where the pixels are clear, because a locked streaming texture does not promise any
        // initial content.
        run(0, rimFrom, 0);
        sampled(rimFrom, std::max(rimFrom, solidFrom));
        run(std::max(rimFrom, solidFrom), solidTo, solid);
        sampled(std::max(rimFrom, solidTo), holeFrom);
        run(std::max(rimFrom, holeFrom), half, 0);
    }
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    rings_[key] = t;
    ringPixels_ += size * size;
    return t;
}

// The ring's texture is 2 * rad on a side, so each quadrant is copied to its corner pixel for
// pixel, without scaling. The caller keeps rad within half the shorter side, so the corners do not
// overlap.
void SdlCanvas::Corners(const SDL_Rect& r, int rad, SDL_Texture* ring) {
    if (!ring) return;
    const SDL_Rect src[4] = {{0, 0, rad, rad}, {rad, 0, rad, rad}, {0, rad, rad, rad}, {rad, rad, rad, rad}};
    const SDL_Rect dst[4] = {{r.x, r.y, rad, rad},
                             {r.x + r.w - rad, r.y, rad, rad},
                             {r.x, r.y + r.h - rad, rad, rad},
                             {r.x + r.w - rad, r.y + r.h - rad, rad, rad}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer_, ring, &src[i], &dst[i]);
}

void SdlCanvas::FillRoundedRect(const engine::Rect& r, float radius, engine::Color color) {
    SDL_Rect s = Snap(r);
    if (s.w <= 0 || s.h <= 0 || !color.a) return;
    // At most half the shorter side: a 100x30 box asked for radius 40 gets 15 and becomes a pill.
    int rad = std::min(static_cast<int>(std::lround(radius)), std::min(s.w, s.h) / 2);
    if (rad <= 0) return FillRect(r, color);
    Corners(s, rad, Ring(rad, 0, color));
    SetColor(renderer_, color);
    // The middle column takes the full height and the side strips only what lies between the
    // corners. No two parts overlap, which matters for a translucent colour, since an overlap
    // would be blended twice. In the 100x30 pill the strips have height 0 and are skipped.
    SDL_Rect mid{s.x + rad, s.y, s.w - 2 * rad, s.h};
    SDL_Rect left{s.x, s.y + rad, rad, s.h - 2 * rad};
    SDL_Rect right{s.x + s.w - rad, s.y + rad, rad, s.h - 2 * rad};
    for (const SDL_Rect* part : {&mid, &left, &right})
        if (part->w > 0 && part->h > 0) SDL_RenderFillRect(renderer_, part);
}

void SdlCanvas::StrokeRoundedRect(const engine::Rect& r, float radius, float thickness, engine::Color color) {
    SDL_Rect s = Snap(r);
    // A thin line that rounds to 0 is still drawn one pixel wide.
    int t = std::max(1, static_cast<int>(std::lround(thickness)));
    if (s.w <= 0 || s.h <= 0 || !color.a) return;
    int rad = std::min(static_cast<int>(std::lround(radius)), std::min(s.w, s.h) / 2);
    if (rad > 0) Corners(s, rad, Ring(rad, t, color));
    SetColor(renderer_, color);
    int e = std::max(rad, 0);
    // Straight edges run between the corner pieces. A 100x50 box with radius 8 and thickness 2
    // gets top and bottom bars 84 wide and side bars 34 high. With square corners the sides start
    // below the top bar, so a translucent outline is not blended twice there.
    SDL_Rect edges[4] = {{s.x + e, s.y, s.w - 2 * e, t},
                         {s.x + e, s.y + s.h - t, s.w - 2 * e, t},
                         {s.x, s.y + std::max(e, t), t, s.h - 2 * std::max(e, t)},
                         {s.x + s.w - t, s.y + std::max(e, t), t, s.h - 2 * std::max(e, t)}};
    if (rad == 0) {
        edges[0] = {s.x, s.y, s.w, t};
        edges[1] = {s.x, s.y + s.h - t, s.w, t};
    }
    for (auto& edge : edges)
        if (edge.w > 0 && edge.h > 0) SDL_RenderFillRect(renderer_, &edge);
}

void SdlCanvas::FillCircle(glm::vec2 c, float radius, engine::Color color) {
    int rad = static_cast<int>(std::lround(radius));
    if (rad <= 0 || !color.a) return;
    SDL_Texture* disc = Ring(rad, 0, color);
    if (!disc) return;
    // The centre is rounded by itself and the disc copied at its own size, so a moving circle
    // steps by whole pixels but keeps its shape.
    SDL_Rect dst{static_cast<int>(std::lround(c.x)) - rad, static_cast<int>(std::lround(c.y)) - rad, 2 * rad, 2 * rad};
    SDL_RenderCopy(renderer_, disc, nullptr, &dst);
}

void SdlCanvas::DrawImage(engine::Texture& texture, const engine::Rect& dst, float alpha) {
    // Decoded once (the surface is renderer-independent); a failure is kept as an owned null.
    if (texture.backendHandle.use_count() == 0) {
        // Nothing is marked here, so a texture whose bytes arrive later is still decoded then.
        if (texture.bytes().empty()) return;
        // Decoding allocates what the header declares: a small file may claim gigabytes.
        std::string why;
        SDL_Surface* surface = nullptr;
        // Only the formats whose header is read here: any other (PNM, BMP, GIF, TGA...) could
        // claim any size unchecked.
        auto size = texture.DeclaredSize();
        // The declared size is checked before any decoder runs.
        if (!size) {
            why = "it is not a PNG or JPEG image whose size its header gives";
        } else if (size->first > engine::limits::kImageSide || size->second > engine::limits::kImageSide) {
            why = "it declares " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                  " pixels, above the limit of " + std::to_string(engine::limits::kImageSide) + " a side";
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(texture.bytes().data(), static_cast<int>(texture.bytes().size()));
            const char* type = texture.bytes()[0] == 0x89 ? "PNG" : "JPG";
            // The 0 leaves the stream open for the close below. The bytes need to last only
            // through the decode, since the surface holds its own pixels.
            surface = rw ? IMG_LoadTyped_RW(rw, 0, type) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!surface) why = IMG_GetError();
        }
        if (!surface) {
            engine::Log::Error("cannot decode the image " + texture.name() + ": " + why);
            // A shared pointer made with a deleter counts one owner even when it holds null. The
            // use_count test above then skips the decode, so a broken image is reported once and
            // not at each draw.
            texture.backendHandle = std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {});
            return;
        }
        // The engine texture learns its pixel size here, at its first successful decode.
        texture.width = surface->w;
        texture.height = surface->h;
        texture.backendHandle = std::shared_ptr<void>(surface, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
    }
    auto* surface = static_cast<SDL_Surface*>(texture.backendHandle.get());
    if (!surface) return;
    auto it = images_.find(surface);
    // The cache is keyed by the surface's address, and its weak handle does not keep that surface
    // alive. An expired handle locks to null and so differs from the current one, which shows that
    // the entry belonged to another image.
    if (it != images_.end() && it->second.handle.lock() != texture.backendHandle) {
        SDL_DestroyTexture(it->second.texture);  // a freed surface's address came back
        images_.erase(it);
        it = images_.end();
    }
    if (it == images_.end()) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
        if (!t) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = images_.emplace(surface, ImageEntry{texture.backendHandle, t}).first;
    }
    SDL_Rect d = Snap(dst);
    // Set at each draw because draws of the same image share this texture; alpha 0.5 gives 127.
    SDL_SetTextureAlphaMod(it->second.texture, static_cast<Uint8>(255 * std::clamp(alpha, 0.0f, 1.0f)));
    SDL_RenderCopy(renderer_, it->second.texture, nullptr, &d);
}

namespace {

// White lets the colour modulation in Tint produce the exact text colour, so one texture serves
// all colours. A wrap of 0 means one line; otherwise it is the width in pixels at which lines
// break.
SDL_Surface* Render(TTF_Font* font, const std::string& text, int wrap) {
    SDL_Color white{255, 255, 255, 255};
    return wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap))
                    : TTF_RenderUTF8_Blended(font, text.c_str(), white);
}

// Bold without a bold face: the band the stroker draws around every stroke, with the glyphs
// themselves laid into it, widens the strokes evenly in every direction.
SDL_Surface* RenderWidened(TTF_Font* band, TTF_Font* plain, const std::string& text, int wrap, int by) {
    SDL_Surface* outer = Render(band, text, wrap);
    SDL_Surface* inner = outer ? Render(plain, text, wrap) : nullptr;
    // Null if the band could not be rendered, or the band alone if only the plain glyphs failed.
    // The caller frees the result.
    if (!inner) return outer;
    SDL_SetSurfaceBlendMode(inner, SDL_BLENDMODE_BLEND);
    // The band reaches by pixels beyond the glyphs on each side, so the plain text is moved in by
    // that much to line up with it.
    SDL_Rect at{by, by, inner->w, inner->h};
    SDL_BlitSurface(inner, nullptr, outer, &at);
    SDL_FreeSurface(inner);
    return outer;
}

}  // namespace

// The returned pointer lasts only until a later call empties the cache, so callers use it at once.
// Failures are not stored, and the same text is tried again next time.
const SdlCanvas::TextTexture* SdlCanvas::Text(const TextKey& key) {
    if (auto it = texts_.find(key); it != texts_.end()) return &it->second;
    TTF_Font* font = fonts_.Get(key.size, key.bold);
    if (!font) return nullptr;
    if (texts_.size() >= kMaxTexts) {
        for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
        texts_.clear();
    }
    int widen = fonts_.Widening(key.size, key.bold);
    // Without a band font the text falls back to the plain rendering.
    TTF_Font* band = widen > 0 ? fonts_.Outlined(key.size, widen) : nullptr;
    SDL_Surface* s = band ? RenderWidened(band, font, key.text, key.wrap, widen) : Render(font, key.text, key.wrap);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    TextTexture entry{t, s->w, s->h};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(key, entry).first->second;
}

const SdlCanvas::TextTexture* SdlCanvas::Placed(std::string_view utf8, const engine::Rect& box,
                                                 const engine::TextStyle& style, SDL_Rect& at) {
    if (utf8.empty() || !style.color.a) return nullptr;
    // The wrap width is at least 1 because 0 stands for no wrapping. Unwrapped text ignores the
    // box width in its key, so resizing its box does not render it again.
    TextKey key{std::string(utf8), static_cast<int>(std::lround(style.size)), style.bold,
                style.wrap ? std::max(1, static_cast<int>(box.w)) : 0};
    const TextTexture* t = Text(key);
    if (!t) return nullptr;
    float x = box.x, y = box.y;
    // Left and top need no shift. Text larger than its box sticks out: 140 wide centred in 100
    // starts 20 to the left of it.
    if (style.align == engine::Align::Center) x += (box.w - t->w) / 2;
    if (style.align == engine::Align::Right) x += box.w - t->w;
    if (style.valign == engine::VAlign::Middle) y += (box.h - t->h) / 2;
    if (style.valign == engine::VAlign::Bottom) y += box.h - t->h;
    at = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), t->w, t->h};
    return t;
}

void SdlCanvas::DrawText(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style) {
    SDL_Rect dst;
    const TextTexture* t = Placed(utf8, box, style, dst);
    if (!t) return;
    Tint(t->texture, style.color);
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
}

// Goes through the same placement as DrawText, so the two agree to the pixel; it may render the
// text and leave it cached for the draw.
engine::Rect SdlCanvas::TextRect(std::string_view utf8, const engine::Rect& box, const engine::TextStyle& style) {
    SDL_Rect at;
    if (!Placed(utf8, box, style, at)) return {};
    return {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w), static_cast<float>(at.h)};
}

// Measures the text as a single line even when the style wraps.
glm::vec2 SdlCanvas::MeasureText(std::string_view utf8, const engine::TextStyle& style) {
    const int size = static_cast<int>(std::lround(style.size));
    if (auto it = measured_.find(TextKeyView{utf8, size, style.bold, 0}); it != measured_.end()) return it->second;
    TextKey key{std::string(utf8), size, style.bold, 0};
    TTF_Font* font = fonts_.Get(size, style.bold);
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, key.text.c_str(), &w, &h);
    if (int widen = fonts_.Widening(size, style.bold); font && widen > 0) {
        // The widening band adds its width on both sides: 40x20 widened by 1 measures 42x22,
        // matching the surface RenderWidened makes.
        w += 2 * widen;
        h += 2 * widen;
    }
    glm::vec2 measured{static_cast<float>(w), static_cast<float>(h)};
    if (!font) return measured;  // a font that opens later measures again
    if (measured_.size() >= kMaxTexts) measured_.clear();
    measured_.emplace(std::move(key), measured);
    return measured;
}

void SdlCanvas::PushClip(const engine::Rect& r) {
    SDL_Rect s = Snap(r);
    if (!clips_.empty()) {
        SDL_Rect both;
        // Clips that do not meet give an empty one, which is still pushed so that its PopClip
        // removes it and not the clip outside it.
        if (!SDL_IntersectRect(&clips_.back(), &s, &both)) both = {s.x, s.y, 0, 0};
        s = both;
    }
    clips_.push_back(s);
    SDL_RenderSetClipRect(renderer_, &s);
}

void SdlCanvas::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    // The stored clips are already intersected with those around them, so the new top can be set
    // as it is.
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace app
