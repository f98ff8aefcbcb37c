/*
 * Makes the content components known to the engine by name and switches on the release check of
 * bundle files, so it has to run before the first bundle is read from the resource folder.
 */
#include "content/register_components.h"

#include "content/ab_debug.h"
#include "content/base_node.h"
#include "content/hot_update.h"
#include "content/local_asset_bundle.h"
#include "content/lua_hotfix_mgr.h"
#include "content/node_pool_effect_show.h"
#include "content/node_pool_mgr.h"
#include "content/release_store.h"
#include "engine/template.h"

namespace content {

void RegisterComponents() {
    // Every bundle read from the resource folder from now on is the installed release's.
    CheckBundlesAgainstRelease();
    // The text is the registered name, separate from the C++ one: renaming a class does not
    // require changing it.
    engine::ComponentRegistry::Register<HotUpdate>("HotUpdate");
    engine::ComponentRegistry::Register<ABDebug>("ABDebug");
    engine::ComponentRegistry::Register<LocalAssetBundle>("LocalAssetBundle");
    engine::ComponentRegistry::Register<NodePoolMgr>("NodePoolMgr");
    engine::ComponentRegistry::Register<BaseNode>("BaseNode");
    engine::ComponentRegistry::Register<NodePoolEffectShow>("NodePoolEffectShow");
    engine::ComponentRegistry::Register<LuaHotfixMgr>("LuaHotfixMgr");
}

}  // namespace content
