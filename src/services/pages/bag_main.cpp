/*
 * Start requests the UI package, and the load's callback builds the page: a full-screen view under
 * the toolkit's root, with a list that calls back into this component to fill its items and to
 * report clicks. A click copies the item's icon to two children of the view. OnDestroy takes the
 * view off the root again.
 */
#include "services/pages/bag_main.h"

#include "engine/log.h"
#include "engine/random.h"
#include "frame/res_load_mgr.h"
#include "ui/component.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui/root.h"

namespace services {

void BagMain::Start() {
    // The callback can outlast this component. The Ref tests false once the component is
    // destroyed, and no page is built then.
    engine::Ref<BagMain> self(this);
    frame::ResLoadMgr::Instance()->LoadUIPackageByPath("UI/Bag", [self](bool loaded) {
        if (self) self->ShowPage(loaded);
    });
    engine::Log::Info("Start");
}

void BagMain::ShowPage(bool loaded) {
    // The flag is only logged; whether there is a page to show is decided by CreateObject's
    // result.
    engine::Log::Info(std::string("LoadUIPackageByPath Start ") + (loaded ? "true" : "false"));
    _mainView = ui::UIPackage::CreateObject("Bag", "BagWin");
    if (!_mainView) return;  // the toolkit has said why
    ui::UIRoot& root = ui::UIRoot::inst();
    _mainView->SetName("BagWin");
    _mainView->SetBatching(true);
    _mainView->MakeFullScreen();
    _mainView->AddRelation(&root, ui::RelationType::Size);
    root.AddChild(_mainView);

    ui::UIObject* child = _mainView->AsComponent()->GetChild("list");
    ui::List* list = child ? child->AsList() : nullptr;
    if (!list) {
        engine::Log::Error("UI package Bag: BagWin has no list \"list\"");
        return;
    }
    list->AddItemClickListener([this](ui::EventContext& e) { OnClickItem(e); });
    list->itemRenderer = [this](int index, ui::UIObject* item) { RenderListItem(index, item); };
    // Setting the count makes the list call itemRenderer, with indexes from 0 to 20, so the
    // renderer has to be in place first.
    list->SetNumItems(kItemCount);
}

// The random values are not stored, so an index rendered a second time can show another icon and
// number.
void BagMain::RenderListItem(int index, ui::UIObject* obj) {
    engine::Log::Info("RenderListItem" + std::to_string(index));
    obj->SetIcon("ui://Bag/i" + std::to_string(engine::Random::Range(0, 10)));
    if (ui::UIComponent* item = obj->AsComponent())
        if (ui::UIObject* icon = item->GetChild("icon")) icon->SetIcon("Assets/Resources/Icons/i2.png");
    obj->SetText(std::to_string(engine::Random::Range(0, 100)));
}

void BagMain::OnClickItem(ui::EventContext& context) {
    engine::Log::Info("__clickItem");
    if (!context.item || !_mainView) return;
    ui::UIComponent* view = _mainView->AsComponent();
    std::string icon = context.item->icon();
    // The icon's address is shown twice, as a picture and as text; a child that is absent is
    // skipped.
    if (ui::UIObject* n11 = view->GetChild("n11")) n11->SetIcon(icon);
    if (ui::UIObject* n13 = view->GetChild("n13")) n13->SetText(icon);
}

// The page belongs to the toolkit's root, which outlives scenes: it goes with its component.
void BagMain::OnDestroy() {
    if (_mainView && _mainView->parent()) _mainView->parent()->RemoveChild(_mainView.get());
}

}  // namespace services
