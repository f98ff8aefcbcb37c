/*
 * Lays out, draws and routes input to trees of UI components. Enabled canvases register in a list
 * held by the current World, and EventSystem walks that list in sorting order both to draw and to
 * find the object under a pointer, so what is drawn last is also hit first. RectTransform turns
 * anchors, pivot and size into transform positions on demand, so parents must be brought up to
 * date before their children's screen rectangles are read. Layout and pointer events count y
 * upwards from the bottom left; y is flipped where pointer events come in and where rectangles go
 * out to the drawing surface. Keys and text go to the single focused InputField.
 */
#include "engine/engine_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/service.h"
#include "engine/template.h"
#include "engine/texts.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace engine {
namespace {

// The list holds plain pointers it does not own; OnDisable has to take a canvas out before it goes
// away.
struct Canvases {
    std::vector<UICanvas*> list;
};
std::vector<UICanvas*>& CanvasRegistry() { return World::Current().Owned<Canvases>().list; }

}  // namespace

// Takes "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers from 0 to 1; without alpha the color
// is opaque. A missing or malformed value leaves target as it was. Numbers are clamped and
// rounded: 0.5 gives 127.5 and so 128, and 1.5 gives 255.
void ReadColor(const Fields& f, const std::string& key, Color& target) {
    if (!f.Has(key)) return;
    const auto& v = f.data()[key];
    auto byte = [](double x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return;
        // Checked before std::stoul, which throws when it finds no digits and silently stops at
        // the first bad character.
        if (s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return;
        std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
        std::uint8_t a = s.size() == 9 ? static_cast<std::uint8_t>(std::stoul(s.substr(7, 2), nullptr, 16)) : 255;
        target = Color::Hex(rgb, a);
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& x : v)
            if (!x.is_number()) return;
        target = {byte(v[0].get<double>()), byte(v[1].get<double>()), byte(v[2].get<double>()),
                  v.size() == 4 ? byte(v[3].get<double>()) : std::uint8_t{255}};
    }
}

namespace {

// The position in names becomes the enum value, so names must follow the enum's order. An unknown
// name leaves target unchanged.
template <class E>
void GetEnum(const Fields& f, const std::string& key, const std::vector<const char*>& names, E& target) {
    std::string s;
    f.Get(key, s);
    for (size_t i = 0; i < names.size(); ++i)
        if (s == names[i]) target = static_cast<E>(i);
}

// The first object from go up through its parents with a component implementing H.
template <class H>
GameObject* HandlerOf(GameObject* go) {
    // The search starts at go itself, so a press on a label inside a button finds the button.
    // Disabled handlers are passed over, and a null go gives null.
    for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
        for (auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return go;
    return nullptr;
}

template <class H, class Fn>
void Send(GameObject* go, Fn fn) {
    if (!go) return;
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    // Each one is tested again, because an earlier handler may have destroyed it.
    for (auto& c : targets)
        if (c) fn(*dynamic_cast<H*>(c.get()));
}

bool IsPointerTarget(const GameObject* go) {
    for (auto& c : go->components()) {
        if (!c->isActiveAndEnabled()) continue;
        // For a Graphic raycastTarget alone decides: one that also handles clicks, such as
        // InputField, is not a target through its handlers when the flag is off.
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            if (g->raycastTarget) return true;
            continue;
        }
        Component* p = c.get();
        if (dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p) ||
            dynamic_cast<IPointerClickHandler*>(p) || dynamic_cast<IBeginDragHandler*>(p) ||
            dynamic_cast<IDragHandler*>(p) || dynamic_cast<IEndDragHandler*>(p))
            return true;
    }
    return false;
}

// Screen points (origin bottom left) to drawing-surface pixels (origin top left).
Rect ToSurface(const Rect& r) {
    float h = static_cast<float>(World::Current().screenHeight());
    // The top edge is what counts on the surface: on a screen 600 high, a rectangle at y 100 with
    // height 50 lands at 600 - 100 - 50 = 450.
    return {r.x, h - r.y - r.h, r.w, r.h};
}

// Every active object of a canvas tree, parents before children.
// The visits only read the tree (hit tests and drawing), so the live child lists serve.
template <class Visit>
void Walk(GameObject* go, const Visit& visit) {
    // An inactive object hides its whole subtree.
    if (!go->activeSelf()) return;
    visit(go);
    for (Transform* k : go->transform()->children()) Walk(k->gameObject(), visit);
}

}  // namespace

// ---- RectTransform ----

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// The anchors take a share of the parent's size and sizeDelta is added: anchors 0 to 1 in a parent
// 200 wide with sizeDelta -20 give 180. With equal anchors, or no parent rectangle, the size is
// sizeDelta alone.
glm::vec2 RectTransform::size() const {
    RectTransform* p = parentRect();
    glm::vec2 parentSize = p ? p->size() : glm::vec2(0.0f);
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

// Only the difference goes into sizeDelta, so the stretch from the anchors stays: going from 180
// to 150 turns a sizeDelta of -20 into -50.
void RectTransform::SetSize(glm::vec2 s) { sizeDelta += s - size(); }

// Local coordinates have their origin at the pivot: a width of 100 with pivot 0.5 runs from -50 to
// 50.
Rect RectTransform::rect() const {
    glm::vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point in the parent's local space where the pivot sits when anchoredPosition is zero.
// Between split anchors it is placed by the pivot's share.
glm::vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    Rect pr = p->rect();
    glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return glm::vec2(pr.x, pr.y) + anchor * glm::vec2(pr.w, pr.h);
}

void RectTransform::Sync() const {
    glm::vec3 local = transform()->localPosition();
    glm::vec2 ref = AnchorReference();
    // placed_ is the position last written here. If the transform differs, someone moved it
    // directly, and that move becomes the new anchored offset. Otherwise the offset stays and the
    // position follows the anchor: with a right anchor and centered parent pivot, a parent growing
    // from 200 to 300 moves the reference from 100 to 150, so an offset of -10 goes from x 90 to
    // 140.
    if (glm::vec2(local) != placed_) anchored_ = glm::vec2(local) - ref;
    placed_ = ref + anchored_;
    transform()->SetLocalPosition({placed_, local.z});
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    // Takes in any direct move first; otherwise the second Sync would see that move and overwrite
    // p with it.
    Sync();
    anchored_ = p;
    Sync();
}

Rect RectTransform::ScreenRect() const {
    Sync();
    Rect r = rect();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // All four corners are transformed and their bounds taken, so a rotated or mirrored rectangle
    // still gives an upright one. Only this object is synced here; the parents must have been
    // synced before, as a walk from the canvas down does.
    const glm::mat4 toWorld = transform()->localToWorldMatrix();
    for (glm::vec2 c : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.w, r.y), glm::vec2(r.x, r.y + r.h),
                        glm::vec2(r.x + r.w, r.y + r.h)}) {
        glm::vec2 w = glm::vec2(toWorld * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::ReadFields(const Fields& f) {
    f.Get("anchorMin", anchorMin);
    f.Get("anchorMax", anchorMax);
    f.Get("pivot", pivot);
    f.Get("sizeDelta", sizeDelta);
    glm::vec2 p = anchored_;
    // Read after the anchors, pivot and size, since the reference point depends on them. Without
    // the field, Sync places the object again under the new values.
    if (f.Has("anchoredPosition")) {
        f.Get("anchoredPosition", p);
        SetAnchoredPosition(p);
    } else {
        Sync();
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    rect->Sync();
    // A child without a RectTransform passes null and ends its branch there.
    for (Transform* child : rect->transform()->children())
        ForceRebuildLayoutImmediate(child->gameObject()->GetComponent<RectTransform>());
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 screenPoint, const Camera*,
                                                              glm::vec2& localPoint) {
    if (!rect) return false;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    glm::mat4 toLocal = rect->transform()->worldToLocalMatrix();
    glm::vec4 local = toLocal * glm::vec4(screenPoint, 0.0f, 1.0f);
    // A scale of zero has no usable inverse and can give infinities or NaN; that counts as a miss
    // and leaves localPoint untouched.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = glm::vec2(local);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, glm::vec2 screenPoint, const Camera* cam) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    Rect r = rect->rect();
    // All four edges count as inside, so a point on the border between two neighbours is in both.
    return local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
}

// ---- UICanvas ----

float UICanvas::scaleFactor() const {
    if (referenceWidth <= 0) return 1.0f;
    float s = static_cast<float>(World::Current().screenWidth()) / referenceWidth;
    // The smaller ratio wins so that the whole reference area fits: a 1920x1080 reference on a
    // 1280x1024 screen gives min(0.667, 0.948) = 0.667. Without a reference width the scale is 1,
    // whatever the height.
    if (referenceHeight > 0) s = std::min(s, static_cast<float>(World::Current().screenHeight()) / referenceHeight);
    return s;
}

std::vector<UICanvas*> UICanvas::All() {
    std::vector<UICanvas*> out = CanvasRegistry();
    // The sort is stable, so canvases of equal order keep the order they were enabled in and the
    // later one lies on top. The caller gets a copy and does not see later changes to the
    // registry.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UICanvas::Refresh() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    World& w = World::Current();
    float s = scaleFactor();
    glm::vec2 screen(static_cast<float>(w.screenWidth()), static_cast<float>(w.screenHeight()));
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.5f);
    // In canvas units, so that size times scale covers the screen: 1280x1024 at 2/3 is 1920x1536.
    rt->sizeDelta = screen / s;
    transform()->SetLocalScale(glm::vec3(s, s, 1.0f));
    transform()->SetPosition({screen * 0.5f, 0.0f});
    // Recorded by hand after the direct move above, so that the next Sync does not take it for
    // someone else's and keeps the canvas in place.
    rt->placed_ = glm::vec2(transform()->localPosition());
    rt->anchored_ = rt->placed_ - rt->AnchorReference();
}

void UICanvas::ReadFields(const Fields& f) {
    f.Get("sortingOrder", sortingOrder);
    f.Get("referenceWidth", referenceWidth);
    f.Get("referenceHeight", referenceHeight);
}

void UICanvas::Awake() {
    // Refresh does nothing without a RectTransform, so one is added before the canvas is enabled.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void UICanvas::OnEnable() {
    // Asked for here because the EventSystem is what draws the canvases and brings them input.
    WorldService<EventSystem>::Get();
    CanvasRegistry().push_back(this);
    Refresh();
    screenListener_ = World::Current().AddScreenListener([this](int, int) { Refresh(); });
}

void UICanvas::OnDisable() {
    // Both the registry and the listener hold this pointer, so both must let go of it here.
    std::erase(CanvasRegistry(), this);
    World::Current().RemoveScreenListener(screenListener_);
}

// ---- graphics ----

void Graphic::ReadFields(const Fields& f) {
    ReadColor(f, "color", color);
    f.Get("raycastTarget", raycastTarget);
}

void Text::Draw(Canvas& canvas, const Rect& dst, float scale) {
    if (text.empty()) return;
    TextStyle style;
    style.size = static_cast<float>(fontSize) * scale;
    style.color = color;
    style.bold = bold;
    style.wrap = true;
    int a = static_cast<int>(alignment);
    // The nine alignments run row by row, so the remainder is the column and the quotient the row:
    // MiddleRight is 5, giving column 2 and row 1. Align and VAlign must be numbered in that same
    // order.
    style.align = static_cast<Align>(a % 3);
    style.valign = static_cast<VAlign>(a / 3);
    canvas.DrawText(text, dst, style);
}

void Text::ReadFields(const Fields& f) {
    Graphic::ReadFields(f);
    f.Get("text", text);
    // In the player's language when the tables have the key; else the text as written.
    std::string key;
    f.Get("textKey", key);
    if (!key.empty())
        if (auto shown = Texts::Find(key)) text = *shown;
    f.Get("fontSize", fontSize);
    f.Get("bold", bold);
    GetEnum(f, "alignment",
            {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
             "LowerCenter", "LowerRight"},
            alignment);
}

void Image::Draw(Canvas& canvas, const Rect& dst, float) {
    // With a texture only the color's alpha counts; the color itself fills the rectangle when
    // there is none.
    if (texture) canvas.DrawImage(*texture, dst, static_cast<float>(color.a) / 255.0f);
    else if (color.a > 0) canvas.FillRect(dst, color);
}

void Image::ReadFields(const Fields& f) {
    Graphic::ReadFields(f);
    std::string path;
    f.Get("texture", path);
    if (!path.empty()) texture = Resources::LoadTexture(path);
}

void ScrollBar::SetSize(float s) { size = std::clamp(s, 0.0f, 1.0f); }
void ScrollBar::SetValue(float v) { value = std::clamp(v, 0.0f, 1.0f); }

Rect ScrollBar::HandleRect(const Rect& dst) const {
    float s = std::clamp(size, 0.0f, 1.0f), v = std::clamp(value, 0.0f, 1.0f);
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float length = horizontal ? dst.w : dst.h;
    float handle = length * s;
    // The handle travels over the length it does not cover: in a bar 200 long, size 0.25 and value
    // 0.5 give a handle of 50 at offset (200 - 50) * 0.5 = 75. The two reversed directions measure
    // that offset from the far edge.
    float offset = (length - handle) * v;
    // dst is a surface rectangle: y grows downwards.
    switch (direction) {
        case Direction::LeftToRight: return {dst.x + offset, dst.y, handle, dst.h};
        case Direction::RightToLeft: return {dst.x + dst.w - offset - handle, dst.y, handle, dst.h};
        case Direction::BottomToTop: return {dst.x, dst.y + dst.h - offset - handle, dst.w, handle};
        case Direction::TopToBottom: return {dst.x, dst.y + offset, dst.w, handle};
    }
    return dst;
}

void ScrollBar::Draw(Canvas& canvas, const Rect& dst, float) {
    if (color.a > 0) canvas.FillRect(dst, color);
    Rect h = HandleRect(dst);
    if (h.w > 0 && h.h > 0) canvas.FillRect(h, handleColor);
}

void ScrollBar::ReadFields(const Fields& f) {
    Graphic::ReadFields(f);
    f.Get("size", size);
    f.Get("value", value);
    // The loaded numbers go through the setters to be clamped to 0 to 1.
    SetSize(size);
    SetValue(value);
    ReadColor(f, "handleColor", handleColor);
    GetEnum(f, "direction", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, direction);
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::ReadFields(const Fields& f) { f.Get("interactable", interactable); }

// ---- InputField ----

bool InputField::isFocused() const {
    EventSystem* es = WorldService<EventSystem>::Find();
    return es && es->focused() == this;
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled() || isFocused()) return;
    // Kept for Escape, which puts this text back.
    before_ = text;
    if (EventSystem* es = WorldService<EventSystem>::Get()) es->SetFocus(this);
}

void InputField::DeactivateInputField() {
    EventSystem* es = WorldService<EventSystem>::Find();
    if (es && es->focused() == this) es->SetFocus(nullptr);
}

void InputField::SetText(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0) {
        // Cut at a character border.
        size_t chars = 0, i = 0;
        // Counts the bytes that start a UTF-8 character and stops at the first one past the limit.
        // With limit 2, "aéb" (4 bytes) stops at byte 3 and leaves "aé". A limit of 0 or less
        // means none.
        for (; i < v.size(); ++i)
            if ((static_cast<unsigned char>(v[i]) & 0xC0) != 0x80 && chars++ == static_cast<size_t>(characterLimit))
                break;
        v.resize(i);
    }
    // Unchanged text raises no event, so a handler that sets the same text again does not loop.
    if (v == text) return;
    text = v;
    onValueChanged.Invoke(text);
}

bool InputField::HandleKey(const std::string& key) {
    if (key == "Return") {
        DeactivateInputField();
        return true;
    }
    if (key == "Escape") {
        // Restored before the focus goes, so that onEndEdit delivers the old text.
        SetText(before_);
        DeactivateInputField();
        return true;
    }
    if (key == "Backspace") {
        std::string v = text;
        while (!v.empty() && (static_cast<unsigned char>(v.back()) & 0xC0) == 0x80) v.pop_back();
        // The loop above took off the continuation bytes; this takes the leading byte, so a whole
        // UTF-8 character goes at once.
        if (!v.empty()) v.pop_back();
        SetText(v);
        return true;
    }
    // Not consumed, so other key handlers can have it.
    if (!TypesCharacter(key)) return false;
    InsertText(key == "Space" ? " " : key);
    return true;
}

bool InputField::TypesCharacter(const std::string& key) {
    // Printable ASCII only; other characters reach the field through the text handler.
    return key == "Space" || (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F);
}

void InputField::InsertText(const std::string& typed) { SetText(text + typed); }

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Draw(Canvas& canvas, const Rect& dst, float scale) {
    if (color.a > 0) canvas.FillRect(dst, color);
    TextStyle style;
    style.size = static_cast<float>(fontSize) * scale;
    style.valign = VAlign::Middle;
    bool focused = isFocused();
    bool showPlaceholder = text.empty() && !focused;
    style.color = showPlaceholder ? textColor.WithAlpha(0.5f) : textColor;
    float pad = 8.0f * scale;
    Rect box{dst.x + pad, dst.y, std::max(0.0f, dst.w - 2 * pad), dst.h};
    canvas.PushClip(dst);
    // The cursor is added to the drawn copy only and stands at the end, where InsertText adds.
    canvas.DrawText(showPlaceholder ? placeholder : (focused ? text + "|" : text), box, style);
    canvas.PopClip();
}

void InputField::ReadFields(const Fields& f) {
    Graphic::ReadFields(f);
    f.Get("text", text);
    f.Get("placeholder", placeholder);
    f.Get("fontSize", fontSize);
    f.Get("characterLimit", characterLimit);
    f.Get("interactable", interactable);
    ReadColor(f, "textColor", textColor);
}

// Ends the edit, so a disabled field does not go on receiving keys.
void InputField::OnDisable() { DeactivateInputField(); }

// ---- EventSystem ----

EventSystem* EventSystem::current() { return WorldService<EventSystem>::Find(); }

void EventSystem::Awake() {
    World& w = World::Current();
    pointerHandler_ = w.input().AddPointerHandler([this](const PointerEvent& e) { return OnPointer(e); }, kInputOrder);
    keyHandler_ = w.input().AddKeyHandler(
        [this](const KeyEvent& k) {
            InputField* f = focused_.get();
            if (!k.down || !f) return false;
            // Consumed but not inserted: handling it here as well would enter the character twice.
            // Keys that send no text go to HandleKey, which inserts them itself.
            if (k.typesText && InputField::TypesCharacter(k.key)) return true;  // its character comes as text
            return f->HandleKey(k.key);
        },
        kInputOrder);
    textHandler_ = w.input().AddTextHandler(
        [this](const TextEvent& t) {
            InputField* f = focused_.get();
            if (!f) return false;
            f->InsertText(t.text);
            return true;
        },
        kInputOrder);
    drawHook_ = w.AddFrameHook(FramePhase::Draw, [this] { Draw(); }, kDrawOrder);
}

void EventSystem::OnDestroy() {
    World& w = World::Current();
    // The handlers and the hook capture this, so they must not outlive it.
    w.input().RemoveHandler(pointerHandler_);
    w.input().RemoveHandler(keyHandler_);
    w.input().RemoveHandler(textHandler_);
    w.RemoveFrameHook(drawHook_);
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // Changed before the event, so the handler already sees the new focus and may set another
    // without it being overwritten.
    focused_ = Ref<InputField>(field);
    if (old) old->onEndEdit.Invoke(old->text);
}

GameObject* EventSystem::RaycastAt(glm::vec2 point) const {
    GameObject* top = nullptr;
    for (UICanvas* c : UICanvas::All()) {
        c->Refresh();
        Walk(c->gameObject(), [&](GameObject* go) {
            auto* rt = go->GetComponent<RectTransform>();
            // No early stop: the walk follows the drawing order, so the last hit is the topmost
            // object.
            if (rt && IsPointerTarget(go) && rt->Contains(point)) top = go;
        });
    }
    return top;
}

bool EventSystem::OnPointer(const PointerEvent& e) {
    glm::vec2 pos(e.position.x, static_cast<float>(World::Current().screenHeight()) - e.position.y);
    // Each pointer id has its own record, made at its first event, so several fingers can press
    // and drag independently.
    PointerEventData& d = pointers_[e.pointerId];
    d.pointerId = e.pointerId;
    d.delta = pos - d.position;
    d.position = pos;
    GameObject* over = RaycastAt(pos);
    d.pointerCurrent = Ref<GameObject>(over);

    if (e.type == PointerEvent::Type::Down) {
        InputField* f = focused_.get();
        // A press anywhere but on the focused field ends its edit before the press is delivered.
        if (f && (!over || HandlerOf<IPointerClickHandler>(over) != f->gameObject())) SetFocus(nullptr);
        d.delta = glm::vec2(0.0f);
        d.pressPosition = pos;
        d.dragging = false;
        d.eligibleForClick = over != nullptr;
        // The three targets are looked up separately and may differ: for a button in a draggable
        // list, the button can take press and click while the list takes the drag.
        d.pointerPress = Ref<GameObject>(HandlerOf<IPointerDownHandler>(over));
        d.pointerClick = Ref<GameObject>(HandlerOf<IPointerClickHandler>(over));
        d.pointerDrag = Ref<GameObject>(HandlerOf<IDragHandler>(over));
        Send<IPointerDownHandler>(d.pointerPress.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        return over != nullptr;
    }

    // A press that began over no target sets none of these, so its moves and release pass on to
    // other handlers. One that began on the UI is kept to its end, even outside it.
    bool pressed = d.eligibleForClick || d.pointerPress || d.pointerDrag || d.dragging;
    if (e.type == PointerEvent::Type::Move) {
        if (!pressed) return false;
        // Measured from where the press began, not from the last move, so a slow drag also reaches
        // the threshold.
        if (d.pointerDrag && !d.dragging && glm::length(pos - d.pressPosition) >= kDragThreshold) {
            d.dragging = true;
            Send<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            if (d.pointerPress != d.pointerDrag) {
                // The press turned into someone else's drag: it is over for the pressed object.
                Send<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.pointerPress.reset();
                // The click is given up only when the drag belongs to another object; one that
                // takes both can still be clicked after dragging.
                d.eligibleForClick = false;
            }
        }
        // The move that starts the drag also arrives here, so its delta is not lost.
        if (d.dragging && d.delta != glm::vec2(0.0f))
            Send<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
        return true;
    }

    // Up.
    if (!pressed) return false;
    Send<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The release must lead to the same click handler as the press, though not to the same child
    // below it.
    if (d.eligibleForClick && d.pointerClick && HandlerOf<IPointerClickHandler>(over) == d.pointerClick.get())
        Send<IPointerClickHandler>(d.pointerClick.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) Send<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared after the handlers, which can still see during the click whether a drag took place.
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.pointerClick.reset();
    d.pointerDrag.reset();
    return true;
}

void EventSystem::Draw() {
    Canvas* surface = World::Current().canvas();
    if (!surface) return;
    for (UICanvas* c : UICanvas::All()) {
        c->Refresh();
        Walk(c->gameObject(), [&](GameObject* go) {
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt) return;
            Rect dst = ToSurface(rt->ScreenRect());
            // Font sizes and padding follow the canvas scale through this; a mirrored object has a
            // negative scale, hence the absolute value.
            float scale = std::abs(go->transform()->lossyScale().y);
            go->ForEachComponent<Graphic>([&](Graphic* g) {
                if (g->isActiveAndEnabled()) g->Draw(*surface, dst, scale);
            });
        });
    }
}

}  // namespace engine
