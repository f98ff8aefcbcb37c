/*
 * Holds the selected page index; SetSelectedIndex first updates the owner's gears and then runs
 * the callback.
 */
#include "ui/controller.h"

#include "ui/component.h"

namespace ui {

Controller::Controller(UIComponent* owner, std::string name, std::vector<std::string> pages, int selected)
    : owner_(owner), name_(std::move(name)), pages_(std::move(pages)) {
    if (selected >= 0 && selected < pageCount()) selected_ = selected;
}

void Controller::SetSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) return;
    // Stored first because ApplyGears reads it back. Choosing the current page again repeats both
    // calls.
    selected_ = index;
    if (owner_) owner_->ApplyGears(*this);
    if (onChanged_) onChanged_(*this);
}

std::string Controller::selectedPage() const {
    return selected_ < pageCount() ? pages_[selected_] : std::string();
}

}  // namespace ui
