#pragma once
// A controller: named pages with one selected; children of its component can be shown only on
// some pages (display gears).
#include <functional>
#include <string>
#include <vector>

namespace ui {

class UIComponent;

class Controller {
public:
    Controller(UIComponent* owner, std::string name, std::vector<std::string> pages, int selected = 0);

    const std::string& name() const { return name_; }
    int selectedIndex() const { return selected_; }
    // Out-of-range indices are ignored (the selection stays).
    void SetSelectedIndex(int index);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<std::string>& pages() const { return pages_; }
    std::string selectedPage() const;
    // Runs after every change of the selection.
    void SetOnChanged(std::function<void(Controller&)> onChanged) { onChanged_ = std::move(onChanged); }

private:
    UIComponent* owner_;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0;
    std::function<void(Controller&)> onChanged_;
};

}  // namespace ui
