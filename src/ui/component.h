#pragma once
// A component: a UI object with children (drawn in order, the last on top), controllers and
// transitions.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controller.h"
#include "ui/object.h"
#include "ui/transition.h"

namespace ui {

class UIComponent : public UIObject {
public:
    UIComponent();
    ~UIComponent() override;

    // Adds on top; a child that has a parent is moved here.
    void AddChild(std::shared_ptr<UIObject> child);
    void AddChildAt(std::shared_ptr<UIObject> child, int index);
    // Detaches (does not destroy); nothing happens when it is not a child.
    void RemoveChild(UIObject* child);
    void RemoveChildren();
    int numChildren() const { return static_cast<int>(children_.size()); }
    UIObject* GetChildAt(int index) const;
    int GetChildIndex(const UIObject* child) const;
    std::shared_ptr<UIObject> GetChildShared(const UIObject* child) const;
    // The first direct child with that name, or null.
    UIObject* GetChild(std::string_view name) const;
    // Follows a dotted path through child components ("Equation.num1.title"); null when any
    // step is missing or not a component.
    UIObject* GetChildByPath(std::string_view path) const;
    const std::vector<std::shared_ptr<UIObject>>& children() const { return children_; }

    Controller* AddController(std::string name, std::vector<std::string> pages, int selected = 0);
    Controller* GetController(std::string_view name) const;
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
    Transition* AddTransition(std::string name, std::vector<TransitionKey> keys);
    Transition* GetTransition(std::string_view name) const;
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

    // Shows child only while the controller selects one of pages.
    void SetDisplayGear(UIObject* child, const std::string& controller, std::vector<int> pages);
    void ApplyGears(const Controller& changed);

    // Clips children to the component's rectangle (lists).
    bool clipChildren() const { return clip_; }
    void SetClipChildren(bool clip) { clip_ = clip; }
    // Taps on empty parts of an opaque component stop at it.
    bool opaque() const { return opaque_; }
    void SetOpaque(bool opaque) { opaque_ = opaque; }

    // A label-like component shows the text of its child "title".
    std::string text() const override;
    void SetText(const std::string& text) override;
    std::string icon() const override;
    void SetIcon(const std::string& url) override;

    UIComponent* AsComponent() override { return this; }
    const char* typeName() const override { return "component"; }
    void Draw(DrawContext& context) override;
    UIObject* HitTest(glm::vec2 local) override;

protected:
    void DrawChildren(DrawContext& context);

private:
    struct Gear {
        engine::Ref<UIObject> child;
        std::string controller;
        std::vector<int> pages;
    };
    std::vector<std::shared_ptr<UIObject>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::vector<Gear> gears_;
    bool clip_ = false;
    bool opaque_ = false;
};

}  // namespace ui
