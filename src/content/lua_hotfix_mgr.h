#pragma once
// Runs the build's hotfix scripts once per Init, in table order, in one sandboxed Lua
// environment kept for the process (see lua_env.h and lua_sandbox.h for what scripts reach).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/game_define_content.h"
#include "content/local_asset_bundle.h"
#include "content/lua_env.h"
#include "engine/object.h"

namespace content {

// A configured script: the name of its text asset in "luabundle.ab" and under "Lua/".
struct LuaHotFixConfig : GameDefine::BaseRes {
    std::string LuaFileName;

    static std::optional<LuaHotFixConfig> FromJson(const nlohmann::json& j, std::string& error);
};

class LuaHotfixMgr : public engine::Component {
public:
    // The component on the scene object "LuaHotfixModule", made when there is none.
    static LuaHotfixMgr* Instance();
    void Awake() override;

    // _finish is called once the configuration has been read; the scripts run later, when
    // the script bundle has loaded.
    void Init(std::function<void()> _finish);
    static void LoadLuaHotFixConfig();
    static void LoadLoaclHotFixConfig();
    static void ParseHotFixConfig(const std::string& configstr);

    static std::function<void()>& m_finised();  // the running world's
    static std::unique_ptr<LuaEnv>& m_luaenv();  // the running world's

private:
    static void RunScripts(const BundlePtr& bundle, const std::vector<LuaHotFixConfig>& configs);
};

}  // namespace content
