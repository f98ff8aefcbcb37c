// The hot update of the real game against content built by quizbolt-pack: the first start
// downloads and unpacks it and runs the hotfix scripts before the pools; the next start takes
// the UI package from the downloaded bundle.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

TEST(HotUpdate, FirstStartDownloadsTheContentAndTheNextUsesItsUiBundle) {
    testing_support::TempDir root;
    fs::path source = testing_support::SourceResources();
    fs::path served = root / "served";
    testing_support::ChildProcess pack(testing_support::BuildDir() + "/tools/pack/quizbolt-pack",
                                       {source.string(), (source.parent_path() / "tools/pack/bundlemap.json").string(),
                                        (served / "AssetsResources/Win").string(), "--platform", "Win"});
    ASSERT_EQ(pack.Wait(), 0) << pack.errorText();
    std::string data = (root / "data").string();
    std::vector<std::string> update = {"--hot-update", "--remote-base", "file://" + served.string()};
    {
        e2e::GameProcess g(data, "complete", update);
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        EXPECT_EQ(g.LogCount("LoadUIPackageByPath Start false"), 1);
        EXPECT_EQ(g.LogCount("HotUpdate.CheckUpdateClick"), 1);
        EXPECT_EQ(g.LogCount("no HotUpdate"), 0);
        std::string log = g.log();
        size_t hotfix = log.find("hotfix_countdown: judgement 3s, keypad 5s"), pools = log.find("[info] LoadLocalData\n");
        EXPECT_NE(log.find("[info] LuaHotfixMgr Init"), std::string::npos);
        EXPECT_LT(log.find("[info] LuaHotfixMgr Init"), pools);
        EXPECT_NE(hotfix, std::string::npos);
        EXPECT_TRUE(fs::exists(fs::path(data) / "AssetsResources/Win/ui/quizbolt.ab"));
        // the game plays on the updated content
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(e2e::Judge(g, true));
        EXPECT_EQ(g.Text("GamePlay.score.score_num"), "1");
        EXPECT_EQ(g.Quit(), 0);
    }
    e2e::GameProcess again(data, "complete", update);
    ASSERT_TRUE(e2e::WaitForPage(again, "MainMenu")) << again.log();
    EXPECT_EQ(again.LogCount("LoadUIPackageByPath Start true"), 1);
    EXPECT_EQ(again.LogCount("MainMenu Show"), 1);
    EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
