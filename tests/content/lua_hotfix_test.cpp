/*
 * Checks the Lua hotfix scripts at two levels. The first fixture gives the engine a temporary
 * folder of built-in resources, writes config and script bundles, runs Init, and reads from the
 * log which scripts ran, from which source and in what order. The second drives a LuaEnv directly
 * with short scripts, and checks that it stops harmful ones, keeps their changes from later
 * scripts, and runs them in a separate host process. DoString's result and the log are the main
 * evidence, so tests that loop over scripts clear the log before each case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/hotfix_settings.h"
#include "content/lua_hotfix_mgr.h"
#include "content/lua_env.h"
#include "content_fixture.h"
#include "engine/events.h"

namespace {

namespace fs = std::filesystem;
using content::LuaHotfixMgr;
using testing_support::WriteFile;

// Built-in resources of its own: a table of scripts and their built-in copies.
class BuiltIn {
public:
    BuiltIn(const std::string& table, const std::map<std::string, std::string>& scripts) {
        // An empty table writes no config file at all, which is how the test without any table is
        // set up.
        if (!table.empty()) WriteFile(dir_ / "JSON/LuaHotFixConfig.json", table);
        for (auto& [name, text] : scripts) WriteFile(dir_ / ("Lua/" + name + ".lua"), text);
    }
    std::string str() const { return dir_.str(); }

private:
    testing_support::TempDir dir_;
};

// Each script logs one line naming where it ran from.
std::string Script(const std::string& line) { return "quizbolt.log(\"" + line + "\")"; }

// The order of the records is the order in which the scripts must run.
const char* kThree = R"([{"path": "luabundle.ab", "LuaFileName": "one"},
                         {"path": "luabundle.ab", "LuaFileName": "two"},
                         {"path": "luabundle.ab", "LuaFileName": "three"}])";

const std::map<std::string, std::string> kBuiltInScripts = {
    {"one", Script("built-in one")}, {"two", Script("built-in two")}, {"three", Script("built-in three")}};

// Made before the engine so that the harness can be pointed at it.
struct BuiltInResources {
    BuiltInResources(const std::string& table, const std::map<std::string, std::string>& scripts)
        : builtIn(table, scripts) {}
    BuiltIn builtIn;
};

// The order of the bases matters. BuiltInResources comes first, so its folder is filled before
// ContentTest receives the path, and is removed after ContentTest is gone. Swapped, builtIn.str()
// would be called on an object not yet constructed.
class LuaHotfixTest : protected BuiltInResources, public content_testing::ContentTest {
protected:
    explicit LuaHotfixTest(const std::string& table = kThree,
                           const std::map<std::string, std::string>& scripts = kBuiltInScripts)
        : BuiltInResources(table, scripts), ContentTest(builtIn.str()) {}

    // Init and frames until the scripts had every chance to run.
    int InitAndSettle() {
        int calls = 0;
        LuaHotfixMgr::Instance()->Init([&] { ++calls; });
        // A fixed number of frames is stepped instead of waiting for the callback, so that a
        // second, unwanted callback would be counted too.
        h.Step(30);
        return calls;
    }
    // The lines the scripts logged and the loader's lines about missing scripts, in order.
    std::vector<std::string> ScriptLines() {
        // Other log lines are dropped, which lets tests compare the whole list: a script that is
        // missing, extra or out of order fails the comparison.
        std::vector<std::string> out;
        for (auto& t : h.log().Texts())
            if (t.starts_with("bundled ") || t.starts_with("built-in ") || t.starts_with("LoadLocalAssetBundleList"))
                out.push_back(t);
        return out;
    }
    void WriteBundles(const std::string& table, const testing_support::ZipEntries& scripts) {
        // Both bundles have to be in the manifest, and their names are in lower case because the
        // loader looks files up that way.
        WriteManifest({{"json/luahotfixconfig.ab", {}}, {"luabundle.ab", {}}});
        WriteBundle("json/luahotfixconfig.ab", {{"luahotfixconfig.json", table}});
        WriteBundle("luabundle.ab", scripts);
    }

};

TEST_F(LuaHotfixTest, WithoutBundlesTheCallbackComesOnceAndNoScriptRuns) {
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_TRUE(h.log().Contains("json/luahotfixconfig.ab load failed ! 没有远程补丁=>加载本地lua配置，具体看需求"));
    EXPECT_FALSE(h.log().Contains("本地配置 luahotfixconfig 不存在"));  // the built-in table was read
    // All three built-in scripts exist here, yet none runs: without bundles, just the table falls
    // back to its built-in copy.
    EXPECT_TRUE(ScriptLines().empty());
    EXPECT_EQ(LuaHotfixMgr::Instance()->gameObject()->name(), "LuaHotfixModule");
}

TEST_F(LuaHotfixTest, BundledScriptsRunInTableOrderAndAMissingOneRunsFromTheBuiltIns) {
    // "two" is in the table but not in the bundle. Its built-in copy takes its place between "one"
    // and "three" instead of running at the end.
    WriteBundles(kThree, {{"one.lua", Script("bundled one")}, {"three.lua", Script("bundled three")}});
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_TRUE(h.log().Contains("_text============================================:luahotfixconfig"));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"bundled one", "LoadLocalAssetBundleList _bundle is null:two",
                                                        "built-in two", "bundled three"}));
}

// Each run of a script starts from a fresh environment: what the first run left is gone.
TEST_F(LuaHotfixTest, InitTwiceRunsTheScriptsTwiceEachInAFreshEnvironment) {
    // The record has no "path" field and still runs; the script name is enough.
    const char* table = R"([{"LuaFileName": "count"}])";
    // The script counts in a global. If globals survived from one Init to the next, the second run
    // would log "bundled run 2".
    WriteBundles(table, {{"count.lua", "initTwiceRuns = (initTwiceRuns or 0) + 1\n"
                                       "quizbolt.log('bundled run ' .. initTwiceRuns)"}});
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"bundled run 1", "bundled run 1"}));
}

TEST_F(LuaHotfixTest, AFailingScriptIsNamedAndTheNextOneStillRuns) {
    // The records cover a syntax error, a runtime error, a good script and a record without a
    // script name. The last is reported as record 3 because records are counted from zero.
    const char* table = R"([{"LuaFileName": "broken"}, {"LuaFileName": "crashing"}, {"LuaFileName": "fine"},
                           {"path": 7}])";
    WriteBundles(table, {{"broken.lua", "x = = 1"}, {"crashing.lua", "local t = nil\nreturn t.field"},
                         {"fine.lua", Script("bundled fine")}});
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_TRUE(h.log().ContainsPrefix("Lua hotfix script broken failed: [string \"chunk\"]:1:"));
    EXPECT_TRUE(h.log().ContainsPrefix("Lua hotfix script crashing failed: [string \"chunk\"]:2:"));
    EXPECT_TRUE(h.log().Contains("luahotfixconfig: record 3 skipped: field \"LuaFileName\" missing or of the wrong type"));
    EXPECT_EQ(ScriptLines(), std::vector<std::string>{"bundled fine"});
}

TEST_F(LuaHotfixTest, ConfigBundleWithoutTheTableUsesTheBuiltInOne) {
    WriteBundles("", {{"one.lua", Script("bundled one")}, {"two.lua", Script("bundled two")},
                      {"three.lua", Script("bundled three")}});
    // This has to follow WriteBundles, which writes a config bundle under the same name; the later
    // one replaces it. The bundle now loads but holds no table, so the built-in table is used with
    // the bundled scripts.
    WriteBundle("json/luahotfixconfig.ab", {{"other.json", "[]"}});
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_TRUE(h.log().Contains("_textcfg is null,assetbundlejson不为空，检测配置表名称！"));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"bundled one", "bundled two", "bundled three"}));
}

class LuaHotfixWithoutConfig : public LuaHotfixTest {
protected:
    LuaHotfixWithoutConfig() : LuaHotfixTest("", {}) {}
};

TEST_F(LuaHotfixWithoutConfig, NoTableAnywhereStillCompletes) {
    // The caller waits on this callback, so it has to come once even when there is nothing to run.
    EXPECT_EQ(InitAndSettle(), 1);
    EXPECT_TRUE(h.log().Contains("本地配置 luahotfixconfig 不存在"));
}

// The sandbox, straight on an environment of its own.
class LuaSandboxTest : public ::testing::Test {
protected:
    // The settings are static and scripts can change them, so they are reset here to keep one
    // test's countdowns out of the next.
    ~LuaSandboxTest() override { content::HotfixSettings::Reset(); }
    // Declared before env, so the harness and its log exist before the environment and are
    // destroyed after it.
    testing_support::Harness h;
    content::LuaEnv env;
};

TEST_F(LuaSandboxTest, RefusesWhatReachesOutsideTheGame) {
    testing_support::TempDir dir;
    // A path in a fresh folder that the writing and touching attempts would create. It is checked
    // once, after all attempts.
    std::string marker = (dir.path() / "marker").string();
    const std::string attempts[] = {
        "io.open('" + marker + "', 'w')",
        "os.execute('touch " + marker + "')",
        "os.remove('" + marker + "')",
        "dofile('" + marker + "')",
        "loadfile('" + marker + "')",
        "require('io')",
        "package.loadlib('libc.so.6', 'system')",
        "debug.getinfo(1)",
        "assert(load(string.dump(function() end)))",  // binary chunks
        "while true do end",                            // runs too long
        "coroutine.wrap(function() while true do end end)()",
        "local s = string.rep('x', 1 << 30)",           // too much memory
    };
    for (const std::string& code : attempts) {
        SCOPED_TRACE(code);
        // Cleared so that the failure line found below belongs to this attempt and not to an
        // earlier one.
        h.log().Clear();
        EXPECT_FALSE(env.DoString(code, "chunk", "attempt"));
        EXPECT_TRUE(h.log().ContainsPrefix("Lua hotfix script attempt failed: "));
        // The same env must go on working after each refused script; a stopped script may not take
        // later ones with it.
        EXPECT_TRUE(env.DoString("quizbolt.log('still here')", "chunk", "after"));
        EXPECT_TRUE(h.log().Contains("still here"));
    }
    EXPECT_FALSE(fs::exists(marker));
    // Text chunks may still be loaded.
    EXPECT_TRUE(env.DoString("assert(load('return 1'))()", "chunk", "text load"));
}

// Scripts that defeat an instruction budget: caught limit errors, a looping error handler or
// finalizer, time inside C functions, and few instructions that each take long. Each is
// stopped with an error line, and the next script runs.
TEST_F(LuaSandboxTest, HostileScriptsAreStoppedAndTheNextOneRuns) {
    // The first script catches its own limit errors in an endless loop, so only the time limit can
    // end it. The logging loop with 40 rounds would finish by itself: 17 lines make 1020000 bytes,
    // and the 18th brings the text to 1080000, past the cap of 1048576.
    const struct {
        const char* code;
        const char* why;  // the start of the reason, when only one bound can stop it
    } hostile[] = {
        {"while true do pcall(function() while true do end end) end", "it ran longer than 2 seconds"},
        {"xpcall(function() error('x') end, function() while true do end end)", ""},
        {"setmetatable({}, {__gc = function() while true do end end}) collectgarbage()", ""},
        {"string.rep('a', 20000):find('.-.-.-.-b')", ""},
        {"while true do local s = string.rep('x', 2e7) end", ""},
        {"while true do quizbolt.log(string.rep('y', 60000)) end", ""},
        // Ends at once, so only the output cap stops it.
        {"for i = 1, 40 do quizbolt.log(string.rep('y', 60000)) end", "it sent more than 1048576 bytes"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", ""},
    };
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.code);
        h.log().Clear();
        EXPECT_FALSE(env.DoString(c.code, "chunk", "hostile"));
        // An empty reason leaves just the common prefix, so whichever limit strikes first is
        // accepted.
        EXPECT_TRUE(h.log().ContainsPrefix(std::string("Lua hotfix script hostile failed: ") + c.why));
        EXPECT_TRUE(env.DoString("quizbolt.log('next one')", "chunk", "next"));
        EXPECT_TRUE(h.log().Contains("next one"));
    }
}

// A script stopped by the budget of the whole start says so, not that it ran too long itself.
TEST_F(LuaSandboxTest, TheBudgetOfTheStartCutsAScriptShort) {
    // The last argument is a deadline that has already passed when the script starts. The script
    // is therefore cut off long before its own 2 seconds, and the message must blame the shared
    // budget.
    EXPECT_FALSE(env.DoString("while true do end", "chunk", "late", content::LuaEnv::Clock::now()));
    EXPECT_TRUE(h.log().Contains(
        "Lua hotfix script late failed: it was stopped when the hotfix scripts of this start had used their 6 seconds"));
}

// Whatever one script does to what it was given, the next one sees the libraries, the table
// "quizbolt" and the globals as they were.
TEST_F(LuaSandboxTest, NothingOneScriptChangesReachesTheNext) {
    const struct {
        const char* tamper;
        const char* probe;  // logs one line
        const char* seen;
    } cases[] = {
        {"string.format = function() return 'hacked' end", "quizbolt.log(string.format('%d', 7))", "7"},
        {"rawset(string, 'format', function() return 'hacked' end)", "quizbolt.log(string.format('%d', 7))", "7"},
        {"local _, lib = pairs(string) lib.format = function() return 'hacked' end",
         "quizbolt.log(string.format('%d', 7))", "7"},
        {"for k in pairs(string) do string[k] = nil end", "quizbolt.log(('x'):rep(3) .. string.rep('y', 2))", "xxxyy"},
        {"table.insert = nil math.floor = nil", "local t = {} table.insert(t, math.floor(2.5)) quizbolt.log(t[1])", "2"},
        {"local log = quizbolt.log quizbolt.log = function(s) log('wrapped ' .. s) end", "quizbolt.log('plain')",
         "plain"},
        {"load('quizbolt.log = nil string.rep = nil')()", "quizbolt.log(string.rep('z', 2))", "zz"},
        {"leaked = 'yes' print = nil", "print(tostring(leaked))", "nil"},
        {"setmetatable(_G, {__index = function() return 'hooked' end})", "quizbolt.log(tostring(undefinedName))",
         "nil"},
        {"getmetatable(string).__index = {}", "quizbolt.log(string.upper('up'))", "UP"},
        {"collectgarbage('stop')", "quizbolt.log(collectgarbage('count') > 0 and 'counted' or 'no')", "counted"},
        // The finalizer check reads the field raw: an __index met on a looked-up field cannot
        // add it behind the check.
        {"local mt = setmetatable({}, {__index = function(t, k) rawset(t, '__gc', function() "
         "quizbolt.log('finalized') end) end}) setmetatable({}, mt) collectgarbage()",
         "collectgarbage() quizbolt.log('no finalizer')", "no finalizer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tamper);
        h.log().Clear();
        // The result is ignored on purpose. Some tampers are errors, such as assigning to
        // string.format, while others succeed, such as setting the global leaked. Either way the
        // probe has to see the original state.
        env.DoString(c.tamper, "chunk", "tamper");
        ASSERT_TRUE(env.DoString(c.probe, "chunk", "probe"));
        // On failure the last log line is printed, which is normally what the probe saw instead.
        EXPECT_TRUE(h.log().Contains(c.seen)) << h.log().Texts().back();
        EXPECT_FALSE(h.log().Contains("hacked") || h.log().Contains("wrapped plain") || h.log().Contains("finalized"));
    }
}

// Within one script the libraries read as themselves, and changing them is an error there.
TEST_F(LuaSandboxTest, SharedLibrariesAreReadOnlyProxies) {
    // The proxies must still behave like the libraries: pairs lists their functions, and
    // string.format is the same function that a string value finds as a method. getmetatable
    // returns false instead of the real metatable, so scripts cannot edit it. A chunk made with
    // load sees the same globals.
    ASSERT_TRUE(env.DoString(R"(
        local names = 0
        for name, f in pairs(string) do names = names + 1 end
        assert(names > 10 and string.format == ("").format and getmetatable(string) == false)
        assert(_G.string == string and _G._G == _G)
        assert(load('return quizbolt')() == quizbolt)
        quizbolt.log('proxies ' .. quizbolt.version)
    )", "chunk", "reader"));
    EXPECT_TRUE(h.log().ContainsPrefix("proxies "));
    // The error names the library and the script line, so a hotfix author can find the write that
    // was refused.
    EXPECT_FALSE(env.DoString("math.pi = 3", "chunk", "writer"));
    EXPECT_TRUE(h.log().ContainsPrefix("Lua hotfix script writer failed: [string \"chunk\"]:1: math is read-only"));
}

// A script writes one line per call, whatever its text holds; so does its error.
TEST_F(LuaSandboxTest, WhatAScriptLogsStaysOneLine) {
    // The doubled backslashes are for C++: Lua receives \n and makes a real line break, which the
    // log must show as a backslash and an n. Character 27 becomes \x1b, while the tab that print
    // puts between its values stays as it is. Level 0 in error leaves out the position.
    const struct {
        const char* code;
        const char* line;
    } cases[] = {
        {"quizbolt.log('one\\nERROR forged')", "one\\nERROR forged"},
        {"quizbolt.warn('a\\r\\27[2Jb')", "a\\r\\x1b[2Jb"},
        {"print('x\\ny', 'z')", "x\\ny\tz"},
        {"error('bad\\nERROR forged', 0)", "Lua hotfix script lines failed: bad\\nERROR forged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        h.log().Clear();
        env.DoString(c.code, "chunk", "lines");
        EXPECT_TRUE(h.log().Contains(c.line)) << h.log().Texts().back();
        // Checks all lines, not just the expected one: a raw line break would let a script forge a
        // second log entry.
        for (const std::string& text : h.log().Texts()) EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

// A host started ahead of the first script is the one that runs it.
TEST_F(LuaSandboxTest, AHostStartedAheadRunsTheFirstScript) {
    env.Prepare();
    const pid_t host = env.hostPid();
    ASSERT_GT(host, 0);
    ASSERT_TRUE(env.DoString("quizbolt.log('ran')", "chunk", "ahead"));
    // The same process id before and after shows that the prepared host was used and not replaced
    // by a new one.
    EXPECT_EQ(env.hostPid(), host);
    EXPECT_TRUE(h.log().Contains("ran"));
}

// The host is started with none of the game's environment, its keys included.
TEST_F(LuaSandboxTest, TheHostInheritsNoEnvironment) {
    // Set before the host starts, because a child process could only inherit what the game's
    // environment holds at that moment.
    setenv("QUIZBOLT_AUTH_KEY", "not-for-scripts", 1);
    ASSERT_TRUE(env.DoString("quizbolt.log('started')", "chunk", "start"));
    // Removed again so that the variable does not stay in the test process. This does not affect
    // the check: /proc shows the environment the host was started with.
    unsetenv("QUIZBOLT_AUTH_KEY");
    ASSERT_GT(env.hostPid(), 0);
    std::string environment = testing_support::ReadFile("/proc/" + std::to_string(env.hostPid()) + "/environ");
    // Entries are separated by null characters. If the last one has no terminator, find returns
    // npos, substr takes the rest and the loop ends. Only sanitizer options are allowed through.
    for (std::size_t at = 0; at < environment.size();) {
        std::size_t end = environment.find('\0', at);
        std::string entry = environment.substr(at, end - at);
        EXPECT_TRUE(entry.starts_with("ASAN_OPTIONS=") || entry.starts_with("UBSAN_OPTIONS=") ||
                    entry.starts_with("LSAN_OPTIONS="))
            << entry;
        at = end == std::string::npos ? environment.size() : end + 1;
    }
    EXPECT_EQ(environment.find("not-for-scripts"), std::string::npos);
}

TEST_F(LuaSandboxTest, ScriptsReachTheDocumentedTable) {
    int events = 0;
    // The count shows that an event sent by a script reaches listeners in the game, not just the
    // script's own side.
    engine::EventDispatcher::AddListener<>("HOTFIX_TEST_EVENT", this, std::function<void()>([&] { ++events; }));
    ASSERT_TRUE(env.DoString(R"(
        quizbolt.warn("careful")
        quizbolt.error("bad")
        print("printed", 2)
        quizbolt.set_seconds("keypad", quizbolt.get_seconds("judgement") + 4)
        quizbolt.send_event("HOTFIX_TEST_EVENT")
    )", "chunk", "api"));
    // The script read judgement's 3 seconds and stored 3 + 4 = 7 for keypad; judgement itself must
    // stay at 3.
    EXPECT_EQ(content::HotfixSettings::SecondsPerQuestion(content::QuizMode::Keypad), 7.0f);
    EXPECT_EQ(content::HotfixSettings::SecondsPerQuestion(content::QuizMode::Judgement), 3.0f);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(h.log().Contains("careful"));
    EXPECT_TRUE(h.log().Contains("bad"));
    EXPECT_TRUE(h.log().Contains("printed\t2"));

    // Zero seconds and an unknown mode name are both script errors, and neither may change the 7
    // already stored.
    EXPECT_FALSE(env.DoString("quizbolt.set_seconds('keypad', 0)", "chunk", "zero"));
    EXPECT_FALSE(env.DoString("quizbolt.set_seconds('arcade', 4)", "chunk", "mode"));
    EXPECT_EQ(content::HotfixSettings::SecondsPerQuestion(content::QuizMode::Keypad), 7.0f);
}

TEST_F(LuaSandboxTest, ShippedHotfixKeepsTheStartingCountdowns) {
    auto text = testing_support::ReadFile(testing_support::SourceResources() + "/Lua/hotfix_countdown.lua");
    // Moved away from 3 first, so the check below passes only if the script really writes the
    // judgement value.
    content::HotfixSettings::SetSecondsPerQuestion(content::QuizMode::Judgement, 9.0f);
    ASSERT_TRUE(env.DoString(text, "chunk", "hotfix_countdown"));
    EXPECT_EQ(content::HotfixSettings::SecondsPerQuestion(content::QuizMode::Judgement), 3.0f);
    EXPECT_EQ(content::HotfixSettings::SecondsPerQuestion(content::QuizMode::Keypad), 5.0f);
    EXPECT_TRUE(h.log().Contains("hotfix_countdown: judgement 3s, keypad 5s"));
}

}  // namespace
