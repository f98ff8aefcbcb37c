#include "ui/button.h"

namespace ui {

Button::Button() { SetOpaque(true); }

std::string Button::text() const {
    UIObject* title = GetChild("title");
    return title ? title->text() : title_;
}

void Button::SetText(const std::string& text) {
    title_ = text;
    if (UIObject* title = GetChild("title")) title->SetText(text);
}

// A button takes taps as a whole: its parts never receive them on their own.
UIObject* Button::HitTest(glm::vec2 local) {
    return touchable() && shown() && Contains(local) ? this : nullptr;
}

}  // namespace ui
