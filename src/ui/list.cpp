#include "ui/list.h"

#include "engine/log.h"
#include "ui/package.h"

namespace ui {

std::shared_ptr<UIObject> List::MakeItem() {
    if (factory_) return factory_();
    if (defaultItem_.empty()) {
        engine::Log::Error("list \"" + name() + "\" has no default item");
        return nullptr;
    }
    return UIPackage::CreateObjectFromURL(defaultItem_);
}

void List::SetNumItems(int n) {
    RemoveChildren();
    for (int i = 0; i < n; ++i) {
        auto item = MakeItem();
        if (!item) return;
        UIObject* raw = item.get();
        raw->AddClickListener([this, raw](EventContext& context) {
            EventContext itemContext = context;
            itemContext.sender = this;
            itemContext.item = raw;
            auto listeners = itemListeners_;
            for (auto& [id, fn] : listeners) fn(itemContext);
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
    int id = nextItemListener_++;
    itemListeners_.emplace_back(id, std::move(listener));
    return id;
}

void List::RemoveItemClickListener(int id) {
    std::erase_if(itemListeners_, [id](const auto& l) { return l.first == id; });
}

void List::ClickItem(int index) {
    if (UIObject* item = GetChildAt(index)) item->Click();
}

}  // namespace ui
