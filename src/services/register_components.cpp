/*
 * Ties component classes to string names in the engine's ComponentRegistry. The names are separate
 * text, so renaming a class does not change the name it is registered under. A new component needs
 * its own line here before the registry can know it by name.
 */
#include "services/register_components.h"

#include "engine/template.h"
#include "services/general/game_utils.h"
#include "services/net/net_mgr.h"
#include "services/net/ws_mgr.h"
#include "services/objects/persist.h"
#include "services/objects/screen_factor.h"
#include "services/objects/sort_layer.h"
#include "services/overlays/dev_tools_panel.h"
#include "services/overlays/game_debug.h"
#include "services/overlays/game_menu.h"
#include "services/overlays/show_fps.h"
#include "services/pages/bag_main.h"
#include "services/pages/page_demo.h"
#include "services/pages/ui_module.h"

namespace services {

void RegisterComponents() {
    engine::ComponentRegistry::Register<NetMgr>("NetMgr");
    engine::ComponentRegistry::Register<WSMgr>("WSMgr");
    engine::ComponentRegistry::Register<ShowFPS>("ShowFPS");
    engine::ComponentRegistry::Register<GameDebug>("GameDebug");
    engine::ComponentRegistry::Register<GameMenu>("GameMenu");
    engine::ComponentRegistry::Register<BagMain>("BagMain");
    engine::ComponentRegistry::Register<ScreenFactor>("ScreenFactor");
    engine::ComponentRegistry::Register<Persist>("Persist");
    engine::ComponentRegistry::Register<RendererSortingLayer>("RendererSortingLayer");
    engine::ComponentRegistry::Register<DevToolsPanel>("DevToolsPanel");
    engine::ComponentRegistry::Register<GameUtils>("GameUtils");
    engine::ComponentRegistry::Register<UIModule>("UIModule");
    engine::ComponentRegistry::Register<ModuleMgr>("ModuleMgr");
    // Controller is abstract, so the concrete class is registered; PageMgr finds it through the
    // base type. StartController::Init looks for StartView on its own object, so the view is a
    // component with an entry of its own.
    engine::ComponentRegistry::Register<StartController>("StartController");
    engine::ComponentRegistry::Register<StartView>("StartView");
    engine::ComponentRegistry::Register<PageDemo>("PageDemo");
}

}  // namespace services
