// Hostile hotfix scripts delivered by the hot update: the real game stops them within the
// budget of one start, keeps what they log to one line each, and reaches the main menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The inner loop runs inside pcall, which catches an ordinary Lua error, and the outer loop then
// starts it again. Raising one error in the script is therefore not enough to end it.
const char* kSpin = "while true do pcall(function() while true do end end) end\n";

struct Case {
    const char* name;
    std::map<std::string, std::string> scripts;  // Lua/<name>.lua
    // Null stands for the table that Spinners(12) builds.
    const char* table;                           // JSON/LuaHotFixConfig.json
    // Parts of lines are enough, since they are searched for as substrings.
    std::vector<std::string> lines;              // log lines, in this order
    std::vector<std::string> absent;             // texts that must not appear
    // An upper bound, not an exact count: a script that ends early does not fail the test.
    int maxStopped = 1;                          // scripts stopped for their time
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A table that names the same spin script count times and then hotfix_countdown. The last entry
// follows the final comma, so the JSON is valid for a count of 0 too.
std::string Spinners(int count) {
    std::string table = "[";
    for (int i = 0; i < count; ++i) table += R"({"LuaFileName": "spin"}, )";
    return table + R"({"LuaFileName": "hotfix_countdown"}])";
}

// The forged log text is escaped twice: Lua turns its \n into a real line break, and the expected
// line holds a backslash and an n instead. The absent text starts with the real line break, so it
// would be found if the script had managed to begin a log line of its own.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"endless script",
         {{"spin", kSpin}},
         R"([{"LuaFileName": "spin"}, {"LuaFileName": "hotfix_countdown"}])",
         {"Lua hotfix script spin failed: it ran longer than 2 seconds and was stopped",
          "hotfix_countdown: judgement 3s, keypad 5s"},
         {}},
        // Twelve scripts of two seconds each would hold the boot for 24: the start's budget
        // stops the third, and the rest are not run.
        {"many endless scripts",
         {{"spin", kSpin}},
         nullptr,
         {"Lua hotfix script spin failed: it ran longer than 2 seconds and was stopped",
          "Lua hotfix script spin failed: it was stopped when the hotfix scripts of this start had used their 6 seconds",
          "Lua hotfix script spin not run: the hotfix scripts of this start used their 6 seconds",
          "Lua hotfix script hotfix_countdown not run: the hotfix scripts of this start used their 6 seconds"},
         {"hotfix_countdown: judgement"},
         3},
        {"forged log lines",
         {{"forge", "quizbolt.log('menu\\nERROR forged by a script')\nquizbolt.error('\\r\\27[2K')"}},
         R"([{"LuaFileName": "forge"}, {"LuaFileName": "hotfix_countdown"}])",
         {"menu\\nERROR forged by a script", "\\r\\x1b[2K", "hotfix_countdown: judgement 3s, keypad 5s"},
         {"\nERROR forged by a script"}},
        {"scripts that tamper with what later ones see",
         {{"tamper", "pcall(function() string.format = nil end)\npcall(rawset, string, 'format', nil)\n"
                     "pcall(function() quizbolt.set_seconds = nil end)\npcall(rawset, quizbolt, 'get_seconds', nil)\n"
                     "string = nil quizbolt = nil"}},
         R"([{"LuaFileName": "tamper"}, {"LuaFileName": "hotfix_countdown"}])",
         {"hotfix_countdown: judgement 3s, keypad 5s"},
         {},
         0},
    };
    return cases;
}

class HostileScript : public ::testing::TestWithParam<Case> {};

TEST_P(HostileScript, IsStoppedAndTheGameReachesTheMenu) {
    const Case& c = GetParam();
    testing_support::TempDir root;
    fs::path source = testing_support::SourceResources();
    fs::path content = root / "content";
    // The scripts go into a copy, so the source resources stay as they are for other tests.
    fs::copy(source, content, fs::copy_options::recursive);
    for (const auto& [name, text] : c.scripts) testing_support::WriteFile(content / ("Lua/" + name + ".lua"), text);
    // Written after the copy, to replace the table that came with it, and before packing, which
    // takes the folder as it then stands.
    testing_support::WriteFile(content / "JSON/LuaHotFixConfig.json", c.table ? c.table : Spinners(12));
    fs::path served = root / "served";
    testing_support::ChildProcess pack(testing_support::BuildDir() + "/tools/pack/quizbolt-pack",
                                       {content.string(), (source.parent_path() / "tools/pack/bundlemap.json").string(),
                                        (served / "AssetsResources/Win").string(), "--platform", "Win"});
    // The pack must be finished before the game starts, because the game takes its update from
    // that folder.
    ASSERT_EQ(pack.Wait(), 0) << pack.errorText();

    // The data folder lies under this test's own temporary root, so no earlier run has left
    // anything in it. Root is declared first and so outlives the game.
    e2e::GameProcess g((root / "data").string(), "complete",
                       {"--hot-update", "--remote-base", "file://" + served.string()});
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
    // A copy taken once the menu is open; what the game logs while quitting is not checked.
    std::string log = g.log();
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
        // Each search starts where the previous line was found, which enforces the order. It does
        // not step past that match, so the same text listed twice in a row would be satisfied by
        // one occurrence.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    for (const std::string& text : c.absent) EXPECT_EQ(log.find(text), std::string::npos) << text;
    int stopped = 0;
    // Counts "failed" but not "not run". With twelve spinners two scripts use 2 seconds each and
    // the third reaches the 6 second budget, which makes three; the others are never started and
    // add nothing.
    for (std::size_t line = 0; (line = log.find("Lua hotfix script spin failed", line)) != std::string::npos; ++line)
        ++stopped;
    EXPECT_LE(stopped, c.maxStopped);
    EXPECT_EQ(g.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostileScript, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "endless
    // script" becomes "endless_script". The cast is needed because isalnum is undefined for
    // negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
