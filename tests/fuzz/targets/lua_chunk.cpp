// Lua chunks: any text run as a hotfix script in the bounded environment.
#include <memory>

#include "content/hotfix_settings.h"
#include "content/lua_env.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(lua_chunk) {
    fuzzing::Engine();
    static auto env = std::make_unique<content::LuaEnv>();
    std::size_t before = env->chunksRun();
    env->DoString(fuzzing::Text(data, size), "chunk", "fuzz");
    if (env->chunksRun() > before) fuzzing::Executed();
    content::HotfixSettings::Reset();
    return 0;
}
