#pragma once
// A list: items built from its default item component, laid out in a column (or a grid of
// fixed columns), filled by the item renderer once per item whenever the item count is set.
#include <functional>
#include <memory>

#include "ui/component.h"

namespace ui {

class List : public UIComponent {
public:
    using ItemRenderer = std::function<void(int index, UIObject* item)>;
    using ItemFactory = std::function<std::shared_ptr<UIObject>()>;

    ItemRenderer itemRenderer;

    // Builds numItems fresh items (dropping the old ones) and renders each once.
    void SetNumItems(int n);
    int numItems() const { return numChildren(); }
    int AddItemClickListener(std::function<void(EventContext&)> listener);
    void RemoveItemClickListener(int id);
    // Runs the item-click handlers as a tap on that item would.
    void ClickItem(int index);

    // The default item (set by the package); the url form "ui://Package/Component".
    const std::string& defaultItem() const { return defaultItem_; }
    void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
    void SetItemFactory(ItemFactory factory) { factory_ = std::move(factory); }

    int columns() const { return columns_; }
    void SetColumns(int c) { columns_ = c < 1 ? 1 : c; }
    float lineGap() const { return lineGap_; }
    void SetLineGap(float gap) { lineGap_ = gap; }
    float columnGap() const { return columnGap_; }
    void SetColumnGap(float gap) { columnGap_ = gap; }

    List* AsList() override { return this; }
    const char* typeName() const override { return "list"; }

private:
    void Layout();
    std::shared_ptr<UIObject> MakeItem();
    std::string defaultItem_;
    ItemFactory factory_;
    engine::Listeners<EventContext&> itemListeners_;
    int columns_ = 1;
    float lineGap_ = 0, columnGap_ = 0;
};

}  // namespace ui
