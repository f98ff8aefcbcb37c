/*
 * Puts one UI component on the root for viewing by itself. The package is loaded if needed, the
 * component is created, sized or centred, given click logging and then added to the root.
 */
#include "app/preview.h"

#include "engine/log.h"
#include "ui/button.h"
#include "ui/package.h"
#include "ui/root.h"

namespace app {
namespace {

// Walks the tree down to its buttons and stops at each one, so a button nested inside another gets
// no listener.
void LogTaps(ui::UIObject& o) {
    if (o.AsButton()) {
        o.AddClickListener([](ui::EventContext& e) { engine::Log::Info("Preview click: " + e.sender->path()); });
        return;
    }
    if (ui::UIComponent* c = o.AsComponent())
        for (int i = 0; i < c->numChildren(); ++i) LogTaps(*c->GetChildAt(i));
}

}  // namespace

bool StartPreview(const std::string& target) {
    size_t slash = target.find('/');
    std::string package = target.substr(0, slash), component = slash == std::string::npos ? "" : target.substr(slash + 1);
    // A package that is already registered is not added a second time.
    if (!ui::UIPackage::GetByName(package) && !ui::UIPackage::AddPackage("UI/" + package)) return false;
    auto view = ui::UIPackage::CreateObject(package, component);
    if (!view) return false;
    ui::UIRoot& root = ui::UIRoot::inst();
    view->SetName(component);
    if (view->width() >= ui::UIRoot::kDesignWidth) {  // a page: fill the screen as pages do
        view->MakeFullScreen();
        // Ties the page's size to the root's, so it follows later changes of the root's size.
        view->AddRelation(&root, ui::RelationType::Size);
    } else {
        view->SetPosition((root.width() - view->width()) / 2, (root.height() - view->height()) / 2);
    }
    LogTaps(*view);
    root.AddChild(view);
    engine::Log::Info("Preview " + target);
    return true;
}

}  // namespace app
