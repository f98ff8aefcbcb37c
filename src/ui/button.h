#pragma once
// A button: a component that takes taps as a whole, with a title (its child "title") and an
// optional icon (its child loader "icon"). The package may give it the controller "button".
#include "ui/component.h"

namespace ui {

class Button : public UIComponent {
public:
    Button();
    std::string title() const { return text(); }
    void SetTitle(const std::string& title) { SetText(title); }
    // The title when there is no "title" child (kept so that the value reads back).
    std::string text() const override;
    void SetText(const std::string& text) override;

    Button* AsButton() override { return this; }
    const char* typeName() const override { return "button"; }
    UIObject* HitTest(glm::vec2 local) override;

private:
    std::string title_;
};

}  // namespace ui
