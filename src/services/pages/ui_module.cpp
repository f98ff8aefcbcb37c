/*
 * Readies the page registry, then makes this component's object its root.
 */
#include "services/pages/ui_module.h"

#include "services/pages/page_mgr.h"

namespace services {

void UIModule::StartModule() {
    PageMgr::Instance().Init();
    PageMgr::Instance().SetUIRoot(gameObject());
}

}  // namespace services
