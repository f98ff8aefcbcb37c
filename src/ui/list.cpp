/*
 * Rebuilds the children from scratch whenever the item count is set: it drops the old items, makes
 * new ones with the factory or else from the default item, forwards their clicks to the list's own
 * listeners, places them and then runs the renderer. Positions therefore come from the sizes the
 * items had before rendering.
 */
#include "ui/list.h"

#include "engine/content_limits.h"
#include "engine/log.h"
#include "ui/package.h"

namespace ui {

std::shared_ptr<UIObject> List::MakeItem() {
    if (factory_) return factory_();
    if (defaultItem_.empty()) return engine::Log::Failure("list \"" + name() + "\" has no default item", nullptr);
    return UIPackage::CreateObjectFromURL(defaultItem_);
}

void List::SetNumItems(int n) {
    if (n > engine::limits::kListItems) {
        engine::Log::Error("list \"" + name() + "\": " + std::to_string(n) + " items asked, the limit is " +
                           std::to_string(engine::limits::kListItems));
        n = engine::limits::kListItems;
    }
    RemoveChildren();
    for (int i = 0; i < n; ++i) {
        auto item = MakeItem();
        if (!item) return;
        UIObject* raw = item.get();
        engine::Ref<UIObject> list(this);  // an old item may outlive the list
        // The item is captured as a plain pointer because it owns this handler; a shared pointer
        // would make the item keep itself alive.
        raw->AddClickListener([list, raw](EventContext& context) {
            List* self = list ? list->AsList() : nullptr;
            if (!self || raw->parent() != self) return;
            EventContext itemContext = context;
            itemContext.sender = self;
            itemContext.item = raw;
            self->itemListeners_.Invoke(itemContext);
        });
        AddChild(std::move(item));
    }
    Layout();
    for (int i = 0; i < numChildren(); ++i)
        if (itemRenderer) itemRenderer(i, GetChildAt(i));
}

void List::Layout() {
    float x = 0, y = 0, rowHeight = 0;
    for (int i = 0; i < numChildren(); ++i) {
        UIObject* item = GetChildAt(i);
        // With two columns, items of 100 by 40, column gap 10 and line gap 5, the items land at
        // (0, 0), (110, 0) and (0, 45). SetColumns keeps columns_ at 1 or more, so the modulo has
        // a valid divisor.
        if (i > 0 && i % columns_ == 0) {
            x = 0;
            y += rowHeight + lineGap_;
            rowHeight = 0;
        }
        item->SetPosition(x, y);
        x += item->width() + columnGap_;
        rowHeight = std::max(rowHeight, item->height());
    }
}

int List::AddItemClickListener(std::function<void(EventContext&)> listener) {
    return itemListeners_.AddListener(std::move(listener));
}

void List::RemoveItemClickListener(int id) { itemListeners_.RemoveListener(id); }

void List::ClickItem(int index) {
    if (UIObject* item = GetChildAt(index)) item->Click();
}

}  // namespace ui
