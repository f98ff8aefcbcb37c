#include "services/components.h"

#include "engine/template.h"
#include "services/bag_main.h"
#include "services/dev_tools_panel.h"
#include "services/game_debug.h"
#include "services/game_utils.h"
#include "services/game_menu.h"
#include "services/net_mgr.h"
#include "services/page_demo.h"
#include "services/persist.h"
#include "services/screen_factor.h"
#include "services/show_fps.h"
#include "services/sort_layer.h"
#include "services/ui_module.h"
#include "services/ws_mgr.h"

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
    engine::ComponentRegistry::Register<StartController>("StartController");
    engine::ComponentRegistry::Register<StartView>("StartView");
    engine::ComponentRegistry::Register<PageDemo>("PageDemo");
}

}  // namespace services
