/*
 * Registers both tip components by name, which has to happen before a template using them is
 * instantiated.
 */
#include "pages/tips_components.h"

#include "engine/template.h"
#include "pages/text_tips.h"
#include "pages/tips_mgr.h"

namespace pages {

void RegisterTipsComponents() {
    engine::ComponentRegistry::Register<TipsMgr>("TipsMgr");
    engine::ComponentRegistry::Register<TextTips>("TextTips");
}

}  // namespace pages
