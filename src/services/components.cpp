#include "services/components.h"

#include "engine/template.h"
#include "services/net_mgr.h"
#include "services/ws_mgr.h"

namespace services {

void RegisterComponents() {
    engine::ComponentRegistry::Register<NetMgr>("NetMgr");
    engine::ComponentRegistry::Register<WSMgr>("WSMgr");
}

}  // namespace services
