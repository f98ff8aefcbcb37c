/*
 * Ties two component types to string keys in the engine's registry, spelled exactly as here.
 */
#include "content/ab_debug.h"
#include "content/hot_update.h"
#include "engine/template.h"

namespace content {

void RegisterHotUpdateComponents() {
    engine::ComponentRegistry::Register<HotUpdate>("HotUpdate");
    engine::ComponentRegistry::Register<ABDebug>("ABDebug");
}

}  // namespace content
