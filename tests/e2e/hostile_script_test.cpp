// A hotfix script that never ends, delivered by the hot update: the real game stops it, runs
// the next script and reaches the main menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

TEST(HostileScript, IsStoppedAndTheGameReachesTheMenu) {
    testing_support::TempDir root;
    fs::path source = testing_support::SourceResources();
    fs::path content = root / "content";
    fs::copy(source, content, fs::copy_options::recursive);
    // The pcall catches an error raised in the inner loop and the outer loop starts it again, so a
    // single Lua error is not enough to end this script.
    testing_support::WriteFile(content / "Lua/spin.lua", "while true do pcall(function() while true do end end) end\n");
    // The endless script is listed first, so the second one can only run once the game has got
    // past it.
    testing_support::WriteFile(content / "JSON/LuaHotFixConfig.json",
                               R"([{"LuaFileName": "spin"}, {"LuaFileName": "hotfix_countdown"}])");
    fs::path served = root / "served";
    // The changed copy is packed with the bundle map that belongs to the source tree, into the
    // folder layout the game asks for below its remote base.
    testing_support::ChildProcess pack(testing_support::BuildDir() + "/tools/pack/quizbolt-pack",
                                       {content.string(), (source.parent_path() / "tools/pack/bundlemap.json").string(),
                                        (served / "AssetsResources/Win").string(), "--platform", "Win"});
    ASSERT_EQ(pack.Wait(), 0) << pack.errorText();

    e2e::GameProcess g((root / "data").string(), "complete",
                       {"--hot-update", "--remote-base", "file://" + served.string()});
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
    std::string log = g.log();
    std::size_t stopped = log.find("Lua hotfix script spin failed: it ran longer than 2 seconds and was stopped");
    ASSERT_NE(stopped, std::string::npos) << log;
    // The search starts at the stop message, so the line counts only if hotfix_countdown ran after
    // spin was stopped.
    EXPECT_NE(log.find("hotfix_countdown: judgement 3s, keypad 5s", stopped), std::string::npos);
    EXPECT_EQ(g.Quit(), 0);
}

}  // namespace
