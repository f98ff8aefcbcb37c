/*
 * Enters the two tip component types in the engine's registry; run it before anything looks them
 * up by name.
 */
#include "pages/register_components.h"

#include "engine/template.h"
#include "pages/text_tips.h"
#include "pages/tips_mgr.h"

namespace pages {

void RegisterComponents() {
    engine::ComponentRegistry::Register<TipsMgr>("TipsMgr");
    engine::ComponentRegistry::Register<TextTips>("TextTips");
}

}  // namespace pages
