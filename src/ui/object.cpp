/*
 * Keeps the geometry, click handling and relations of one node in the UI tree. A click runs the
 * handlers of the object it starts on and then those of its ancestors, sharing one context whose
 * sender changes on the way. A real size change is passed to the followers, which shift or resize
 * by the difference and may pass it on in turn. Transforms are composed from the object up to its
 * outermost ancestor.
 */
#include "ui/object.h"

#include <algorithm>

#include "ui/component.h"
#include "ui/root.h"

namespace ui {

UIObject::UIObject() = default;
UIObject::~UIObject() = default;

void UIObject::SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
}

void UIObject::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void UIObject::SetSize(float width, float height) {
    width = std::max(width, 0.0f);
    height = std::max(height, 0.0f);
    // An unchanged size tells nobody, so setting the same size again does not shift the followers.
    if (width == width_ && height == height_) return;
    float oldWidth = width_, oldHeight = height_;
    width_ = width;
    height_ = height;
    OnSizeChanged();
    std::erase_if(followers_, [](const engine::Ref<UIObject>& f) { return !f; });
    auto followers = followers_;  // a follower may change relations while it follows
    for (auto& f : followers)
        if (f) f->TargetResized(this, oldWidth, oldHeight);
}

std::string UIObject::path() const {
    std::string p = name_;
    // Stops at the ancestor without a parent and leaves its name out: btn_sound in MainMenu under
    // the root gives MainMenu.btn_sound.
    for (UIComponent* c = parent_; c && c->parent(); c = c->parent()) p = c->name() + "." + p;
    return p;
}

int UIObject::AddClickListener(std::function<void(EventContext&)> listener) {
    return clickListeners_.AddListener(std::move(listener));
}

void UIObject::RemoveClickListener(int id) { clickListeners_.RemoveListener(id); }

void UIObject::ClearClickListeners() { clickListeners_.RemoveAllListeners(); }

void UIObject::Click() {
    EventContext context;
    context.initiator = this;
    DispatchClick(context);
}

void UIObject::DispatchClick(EventContext& context) {
    // Hold the whole chain: a handler may close the page the object is on.
    std::vector<UIObject*> chain;
    std::vector<std::shared_ptr<UIObject>> held;
    for (UIObject* o = this; o; o = o->parent_) {
        chain.push_back(o);
        // An object not owned by a shared_ptr gives no lock here; it still gets its turn, but is
        // not kept alive.
        if (auto h = o->weak_from_this().lock()) held.push_back(std::move(h));
    }
    for (UIObject* o : chain) {
        if (o->clickListeners_.empty()) continue;
        context.sender = o;
        o->clickListeners_.Invoke(context);
    }
}

void UIObject::AddRelation(UIObject* target, RelationType type) {
    if (!target || target == this) return;
    relations_.push_back({engine::Ref<UIObject>(target), type, 0, 0});
    target->followers_.emplace_back(this);
}

void UIObject::RemoveRelation(UIObject* target, RelationType type) {
    std::erase_if(relations_, [&](const Relation& r) { return r.target.get() == target && r.type == type; });
    if (!target) return;
    bool stillFollows = std::any_of(relations_.begin(), relations_.end(),
                                    [&](const Relation& r) { return r.target.get() == target; });
    // The follower entry stays while another relation to the target is left, since that one still
    // needs its size changes.
    if (!stillFollows) std::erase_if(target->followers_, [this](const auto& f) { return f.get() == this; });
}

void UIObject::TargetResized(UIObject* target, float oldWidth, float oldHeight) {
    float dw = target->width() - oldWidth, dh = target->height() - oldHeight;
    // Walks a copy, because SetSize and its callbacks can reach code that edits relations_ and
    // would break the loop. If the target widens from 100 to 140, dw is 40: CenterCenter moves by
    // 20, RightRight by 40.
    for (const Relation& r : std::vector<Relation>(relations_)) {
        if (r.target.get() != target) continue;
        switch (r.type) {
            case RelationType::Size: SetSize(width_ + dw, height_ + dh); break;
            case RelationType::Width: SetSize(width_ + dw, height_); break;
            case RelationType::Height: SetSize(width_, height_ + dh); break;
            case RelationType::CenterCenter: SetPosition(x_ + dw / 2, y_); break;
            case RelationType::MiddleMiddle: SetPosition(x_, y_ + dh / 2); break;
            case RelationType::RightRight: SetPosition(x_ + dw, y_); break;
            case RelationType::BottomBottom: SetPosition(x_, y_ + dh); break;
        }
    }
}

void UIObject::MakeFullScreen() {
    UIRoot& root = UIRoot::inst();
    SetPosition(0, 0);
    SetSize(root.width(), root.height());
}

Xform UIObject::LocalToParent() const {
    float sx = scaleX_, sy = scaleY_;
    if (pressed_) {  // pressed buttons sink a little
        sx *= 0.96f;
        sy *= 0.96f;
    }
    // Moves the origin so that the centre stays put: x 10, width 100 and scale 0.5 give origin 35,
    // and the object spans 35 to 85 around the same centre, 60.
    return {{x_ + width_ / 2 * (1 - sx), y_ + height_ / 2 * (1 - sy)}, {sx, sy}};
}

Xform UIObject::LocalToRoot() const {
    Xform x = LocalToParent();
    for (const UIComponent* p = parent_; p; p = p->parent()) {
        Xform px = p->LocalToParent();
        x = {px.Map(x.origin), px.scale * x.scale};
    }
    return x;
}

UIObject* UIObject::HitTest(glm::vec2 local) {
    return touchable_ && shown() && Contains(local) ? this : nullptr;
}

}  // namespace ui
