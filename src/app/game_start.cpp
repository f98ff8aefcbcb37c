#include "app/game_start.h"

#include "engine/log.h"
#include "ui/package.h"
#include "ui/root.h"

namespace app {

// For now: the engine on an empty scene showing the package's loading screen. The boot
// sequence takes this over (component-type registrations of the system folders go here too).
void StartGame() {
    if (!ui::UIPackage::AddPackage("UI/Quizbolt")) return;
    auto view = ui::UIPackage::CreateObject("Quizbolt", "Loading");
    if (!view) return;
    ui::UIRoot& root = ui::UIRoot::inst();
    view->SetName("Loading");
    view->MakeFullScreen();
    view->AddRelation(&root, ui::RelationType::Size);
    root.AddChild(view);
}

}  // namespace app
