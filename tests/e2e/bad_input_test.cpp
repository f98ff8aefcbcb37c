// What the executable does with a data folder or resources it cannot use: a line naming the
// folder or file, then either a game without what is missing or a failing exit; never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Layout {
    std::string dataDir;
    std::string resources;  // empty: the built-in ones
};

struct BadInputCase {
    const char* name;
    // Prepares the folders under root and says which to use.
    std::function<Layout(const TempDir& root)> prepare;
    int exitCode;
    // The message, with {data} and {resources} standing for the folders used.
    std::string message;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

std::string Expand(std::string text, const Layout& l) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{data}", l.dataDir}, {"{resources}", l.resources}})
        if (size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// A resources folder with only some of the built-in files.
std::string PartialResources(const TempDir& root, std::initializer_list<const char*> folders) {
    fs::path dir = root / "resources";
    fs::create_directories(dir);
    for (const char* f : folders)
        fs::copy(fs::path(testing_support::SourceResources()) / f, dir / f, fs::copy_options::recursive);
    return dir.string();
}

// The built-in resources with one file cut short.
Layout Damaged(const TempDir& root, const char* file) {
    std::string res = PartialResources(root, {"UI", "Scenes", "JSON", "Prefabs"});
    testing_support::WriteFile(fs::path(res) / file, "{ \"objects\": [ {");
    return Layout{(root / "data").string(), res};
}

const BadInputCase kCases[] = {
    {"DataFolderUnderAFile",
     [](const TempDir& root) {
         testing_support::WriteFile(root / "file", "not a folder");
         return Layout{(root / "file" / "data").string(), ""};
     },
     1, "quizbolt: the persistent folder {data} cannot be written"},
    {"NoResourcesFolder",
     [](const TempDir& root) { return Layout{(root / "data").string(), (root / "nowhere").string()}; }, 1,
     "quizbolt: the built-in resources folder {resources} does not exist"},
    {"NoUiPackage",
     [](const TempDir& root) { return Layout{(root / "data").string(), PartialResources(root, {"Scenes", "JSON"})}; },
     1, "quizbolt: the built-in resource UI/Quizbolt is missing from {resources}"},
    {"NoBootScene",
     [](const TempDir& root) { return Layout{(root / "data").string(), PartialResources(root, {"UI", "JSON"})}; }, 1,
     "quizbolt: the built-in resource Scenes/Boot is missing from {resources}"},
    {"DamagedGameScene", [](const TempDir& root) { return Damaged(root, "Scenes/GameScene.json"); }, 1,
     "quizbolt: the built-in resource Scenes/GameScene in {resources} is damaged (not JSON)"},
    {"DamagedUiPackage", [](const TempDir& root) { return Damaged(root, "UI/Quizbolt.json"); }, 1,
     "quizbolt: the built-in resource UI/Quizbolt in {resources} is damaged (not JSON)"},
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, ExitsWithALineNamingIt) {
    TempDir root;
    Layout layout = GetParam().prepare(root);
    std::vector<std::string> args = {"--headless", "--data-dir", layout.dataDir, "--frames", "200"};
    if (!layout.resources.empty()) args.insert(args.end(), {"--resources", layout.resources});
    testing_support::ChildProcess game(e2e::GameBinary(), args);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Wait(), GetParam().exitCode) << game.errorText();
    EXPECT_TRUE(game.ErrorContains(Expand(GetParam().message, layout))) << game.errorText();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings are not read, so the game starts from nothing, and the file is left as it was
// (it may be the only copy of a player's progress).
TEST(BadSettings, AnUnreadableDatabaseIsNamedKeptAndTheGameRunsOnDefaults) {
    TempDir data;
    const std::string garbage = "this is not an SQLite database";
    testing_support::WriteFile(data / "settings.db", garbage);
    {
        e2e::GameProcess g(data.str(), "complete");
        ASSERT_TRUE(g.Frames(100));
        EXPECT_NE(g.log().find("settings database " + (data / "settings.db").string() + " cannot be read"),
                  std::string::npos)
            << g.log();
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "0");
        // free coins cannot be kept: the game says so and goes on
        ASSERT_TRUE(g.Click("MainMenu.coin_num"));
        ASSERT_TRUE(g.Frames(5));
        ASSERT_TRUE(g.Click("GetCoin.btn_get"));
        ASSERT_TRUE(g.Frames(30));
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "200");
        EXPECT_NE(g.log().find("settings not saved: " + (data / "settings.db").string()), std::string::npos);
        EXPECT_EQ(g.Quit(), 0);
    }
    EXPECT_EQ(testing_support::ReadFile(data / "settings.db"), garbage);
}

}  // namespace
