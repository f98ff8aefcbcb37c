/*
 * Keeps a tree in which a component shares ownership of its children and each child points back
 * with a plain parent_ pointer, so adding, removing and destroying must update both sides
 * together. The order of children_ is the depth order: drawing walks it forwards, hit testing
 * backwards. Controllers act on children through the gears, which set a visibility flag that both
 * walks read through shown().
 */
#include "ui/component.h"

#include <algorithm>

#include "ui/loader.h"

namespace ui {

UIComponent::UIComponent() = default;

UIComponent::~UIComponent() {
    // Children are shared and may outlive the component, so their plain back pointers are cleared
    // here.
    for (auto& c : children_) c->parent_ = nullptr;
}

void UIComponent::AddChild(std::shared_ptr<UIObject> child) { AddChildAt(std::move(child), numChildren()); }

void UIComponent::AddChildAt(std::shared_ptr<UIObject> child, int index) {
    if (!child || child.get() == this) return;
    // The old parent lets go before the index is clamped, so when that parent is this component
    // the index counts the list without the child: with A, B, C, moving A to 3 leaves B, C, clamps
    // 3 to 2 and gives B, C, A.
    if (child->parent_) child->parent_->RemoveChild(child.get());
    index = std::clamp(index, 0, numChildren());
    // Set before the insert, since the move there empties child.
    child->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
}

void UIComponent::RemoveChild(UIObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto held = *it;  // the caller may hold the last reference elsewhere
    children_.erase(it);
    held->parent_ = nullptr;
    held->pressed_ = false;
}

void UIComponent::RemoveChildren() {
    auto all = std::move(children_);
    children_.clear();
    for (auto& c : all) c->parent_ = nullptr;
}

UIObject* UIComponent::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index].get() : nullptr;
}

int UIComponent::GetChildIndex(const UIObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

std::shared_ptr<UIObject> UIComponent::GetChildShared(const UIObject* child) const {
    int i = GetChildIndex(child);
    return i < 0 ? nullptr : children_[i];
}

UIObject* UIComponent::GetChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

// An empty step, as in "a..b" or after a trailing dot, gives null. A found object that is no
// component fails only if another step follows, so the last step may name any kind of object.
UIObject* UIComponent::GetChildByPath(std::string_view path) const {
    const UIComponent* at = this;
    UIObject* found = nullptr;
    while (true) {
        size_t dot = path.find('.');
        std::string_view step = path.substr(0, dot);
        if (!at || step.empty()) return nullptr;
        found = at->GetChild(step);
        if (!found) return nullptr;
        if (dot == std::string_view::npos) return found;
        path.remove_prefix(dot + 1);
        at = found->AsComponent();
    }
}

Controller* UIComponent::AddController(std::string name, std::vector<std::string> pages, int selected) {
    controllers_.push_back(std::make_unique<Controller>(this, std::move(name), std::move(pages), selected));
    return controllers_.back().get();
}

Controller* UIComponent::GetController(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Transition* UIComponent::AddTransition(std::string name, std::vector<TransitionKey> keys) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(name), std::move(keys)));
    return transitions_.back().get();
}

Transition* UIComponent::GetTransition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

void UIComponent::SetDisplayGear(UIObject* child, const std::string& controller, std::vector<int> pages) {
    gears_.push_back({engine::Ref<UIObject>(child), controller, std::move(pages)});
    // A controller that already exists takes effect at once; otherwise the gear waits for an
    // ApplyGears call with a controller of that name.
    if (Controller* c = GetController(controller)) ApplyGears(*c);
}

void UIComponent::ApplyGears(const Controller& changed) {
    for (auto& g : gears_) {
        if (!g.child || g.controller != changed.name()) continue;
        // With pages {0, 2} and page 1 selected the child is hidden; an empty page list hides it
        // whatever is selected.
        bool on = std::find(g.pages.begin(), g.pages.end(), changed.selectedIndex()) != g.pages.end();
        g.child->SetGearVisible(on);
    }
}

std::string UIComponent::text() const {
    UIObject* title = GetChild("title");
    return title && title != this ? title->text() : std::string();
}

void UIComponent::SetText(const std::string& text) {
    if (UIObject* title = GetChild("title")) title->SetText(text);
}

std::string UIComponent::icon() const {
    UIObject* loader = GetChild("icon");
    return loader ? loader->icon() : std::string();
}

void UIComponent::SetIcon(const std::string& url) {
    if (UIObject* loader = GetChild("icon")) loader->SetIcon(url);
}

void UIComponent::Draw(DrawContext& context) {
    if (clip_) {
        glm::vec2 a = context.xform.Map({0, 0}), b = context.xform.Map({width(), height()});
        context.canvas.PushClip({a.x, a.y, b.x - a.x, b.y - a.y});
        DrawChildren(context);
        context.canvas.PopClip();
        return;
    }
    DrawChildren(context);
}

void UIComponent::DrawChildren(DrawContext& context) {
    for (auto& c : children_) {  // drawing only reads the tree
        if (!c->shown() || c->alpha() <= 0) continue;
        Xform local = c->LocalToParent();
        // Nests the child's transform in this one: origin 100 and scale 2 here, with a child at 10
        // and scale 0.5, give the child origin 100 + 2 * 10 = 120 and scale 1.
        DrawContext child{context.canvas, {context.xform.Map(local.origin), context.xform.scale * local.scale},
                          context.alpha * c->alpha()};
        c->Draw(child);
    }
}

UIObject* UIComponent::HitTest(glm::vec2 local) {
    if (!touchable() || !shown()) return nullptr;
    if (clip_ && !Contains(local)) return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        UIObject* c = it->get();
        if (!c->shown()) continue;
        // Unmap takes the point into the child's own coordinates: 120 here, with the child at 100
        // and scale 2, becomes 10. Without clipping, a child outside this rectangle can still be
        // hit.
        if (UIObject* hit = c->HitTest(c->LocalToParent().Unmap(local))) return hit;
    }
    return opaque_ && Contains(local) ? this : nullptr;
}

}  // namespace ui
