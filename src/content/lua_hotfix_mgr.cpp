/*
 * Fetches the hotfix script table, then the bundle holding the scripts, and runs the listed
 * scripts one after another in the world's Lua environment. Control passes through bundle
 * callbacks: Init stores the finish callback and requests the table, its callback parses the text
 * and requests the scripts, and the last callback runs them. The steps after Init are static and
 * share state only through values kept in the world, so they need no live component. A failure is
 * logged and costs at most the scripts it concerns; the finish callback does not depend on
 * success.
 */
#include "content/lua_hotfix_mgr.h"

#include "content/json_tool.h"
#include "content/named_instance.h"
#include "engine/log.h"
#include "engine/content_limits.h"
#include "engine/resources.h"
#include "engine/service.h"
#include "engine/world.h"
#include "helpers/text_format.h"
#include "helpers/text_lines.h"

namespace content {

// Null until Init or RunScripts fills it, so both test it before use. The key struct serves only
// as a tag that keeps this value apart from the world's others.
std::unique_ptr<LuaEnv>& LuaHotfixMgr::m_luaenv() {
    return engine::WorldValue<struct LuaEnvKey, std::unique_ptr<LuaEnv>>();
}

std::function<void()>& LuaHotfixMgr::m_finised() {
    return engine::WorldValue<struct FinishedKey, std::function<void()>>();
}

namespace {

// A bundle released after an earlier load stays cached and reads as empty; the hotfix bundles
// are read afresh on every Init so that a second Init runs the scripts again.
void LoadFresh(const std::string& bundleName, BundleCallback finish) {
    // Only an empty cached bundle is dropped, and before the load, which could otherwise be
    // answered with that empty entry.
    BundlePtr cached;
    if (LocalAssetBundle::GetAssetBundle(ShortName(bundleName), cached) && IsEmpty(cached))
        LocalAssetBundle::RemoveAssetBundle(ShortName(bundleName));
    LocalAssetBundle::Instance()->LoadLocalAssetBundle(bundleName, std::move(finish), false);
}

}  // namespace

std::optional<LuaHotFixConfig> LuaHotFixConfig::FromJson(const nlohmann::json& j, std::string& error) {
    LuaHotFixConfig config;
    if (!JSONTool::Field(j, "LuaFileName", config.LuaFileName, error)) return std::nullopt;
    // path may be absent, but a path that is present and cannot be read rejects the record.
    if (j.contains("path") && !JSONTool::Field(j, "path", config.path, error)) return std::nullopt;
    return config;
}

LuaHotfixMgr* LuaHotfixMgr::Instance() { return NamedInstance(engine::InstanceHandle<LuaHotfixMgr>(), "LuaHotfixModule"); }

void LuaHotfixMgr::Awake() { engine::InstanceHandle<LuaHotfixMgr>() = this; }

void LuaHotfixMgr::Init(std::function<void()> _finish) {
    engine::Log::Info("LuaHotfixMgr Init");
    if (!m_luaenv()) m_luaenv() = std::make_unique<LuaEnv>();
    m_luaenv()->Prepare();  // the host starts while the hotfix bundles load
    m_finised() = std::move(_finish);
    LoadLuaHotFixConfig();
}

void LuaHotfixMgr::LoadLuaHotFixConfig() {
    LoadFresh("json/luahotfixconfig.ab", [](BundlePtr bundle, std::string) {
        if (IsEmpty(bundle)) {
            engine::Log::Error("json/luahotfixconfig.ab load failed ! 没有远程补丁=>加载本地lua配置，具体看需求");
            LoadLoaclHotFixConfig();
        } else if (auto text = bundle->LoadText("luahotfixconfig")) {
            engine::Log::Info("_text============================================:luahotfixconfig");
            ParseHotFixConfig(*text);
        } else {
            LoadLoaclHotFixConfig();
            engine::Log::Error("_textcfg is null,assetbundlejson不为空，检测配置表名称！");
        }
        // Reached from all three branches, so whoever waits on Init goes on even without a usable
        // table. The test matters because calling an empty std::function throws.
        if (m_finised()) m_finised()();
    });
}

void LuaHotfixMgr::LoadLoaclHotFixConfig() {
    if (auto text = engine::Resources::LoadText("JSON/LuaHotFixConfig")) ParseHotFixConfig(*text);
    else engine::Log::Error("本地配置 luahotfixconfig 不存在");
}

void LuaHotfixMgr::ParseHotFixConfig(const std::string& configstr) {
    auto configs = JSONTool::ParseRecords<LuaHotFixConfig>(configstr, "luahotfixconfig");
    if (!configs) return;
    // The list moves into the callback because the load may outlive this call.
    LoadFresh("luabundle.ab", [configs = std::move(*configs)](BundlePtr bundle, std::string) {
        if (!IsEmpty(bundle)) RunScripts(bundle, configs);
    });
}

// The scripts of one pass share one time budget: many scripts that each stay within their own
// deadline cannot hold the boot for long either.
void LuaHotfixMgr::RunScripts(const BundlePtr& bundle, const std::vector<LuaHotFixConfig>& configs) {
    if (!m_luaenv()) m_luaenv() = std::make_unique<LuaEnv>();
    // Fixed once before the loop, so time spent loading texts counts too. A script that starts one
    // second before budgetEnd gets at most that second.
    const auto budgetEnd = LuaEnv::Clock::now() + std::chrono::duration_cast<LuaEnv::Clock::duration>(
                                                      std::chrono::duration<double>(engine::limits::kScriptsSecondsPerStart));
    for (const LuaHotFixConfig& config : configs) {
        // For log lines only; look-ups need the name as configured.
        const std::string name = helpers::OneLine(config.LuaFileName);
        if (LuaEnv::Clock::now() >= budgetEnd) {
            engine::Log::Error("Lua hotfix script " + name + " not run: the hotfix scripts of this start used their " +
                               helpers::FormatFloat(static_cast<float>(engine::limits::kScriptsSecondsPerStart)) +
                               " seconds");
            continue;
        }
        std::optional<std::string> text =
            bundle->Contains(config.LuaFileName) ? bundle->LoadText(config.LuaFileName) : std::nullopt;
        if (!text) {
            engine::Log::Error("LoadLocalAssetBundleList _bundle is null:" + name);
            text = engine::Resources::LoadText("Lua/" + config.LuaFileName);
        }
        if (!text) {
            engine::Log::Error("hotfix script " + name + " is neither in luabundle.ab nor in Lua/");
            continue;
        }
        engine::Log::Info("_luatext:" + helpers::OneLine(*text));
        // The result is ignored on purpose of order: DoString logs its own failure, and the next
        // script still runs.
        m_luaenv()->DoString(*text, "chunk", config.LuaFileName, budgetEnd);
    }
}

}  // namespace content
