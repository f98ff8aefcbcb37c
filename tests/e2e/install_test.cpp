// `cmake --install` into a temporary prefix gives a tree that works wherever it is moved: the
// game finds its resources from its own folder and plays a run from any working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::TempDir;

constexpr int kWarning = 110;  // frames: the one-second warning after a failure, and a little

// Replaces the first text in file; false when it is not there.
bool Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string content = testing_support::ReadFile(file);
    size_t at = content.find(from);
    if (at == std::string::npos) return false;
    // replace edits content in place and returns it, so the whole file is written back with only
    // the first match changed; a later occurrence of from stays as it was.
    testing_support::WriteFile(file, content.replace(at, from.size(), to));
    return true;
}

// Installs the build, moves the tree, then plays one short run from an unrelated working folder
// and packs the installed resources with the installed tool. Each stage needs the files the one
// before it left under root.
TEST(Install, AMovedInstalledTreePlaysARunFromAnotherFolder) {
    TempDir root;
    fs::path prefix = root / "prefix";
    ChildProcess install(QUIZBOLT_CMAKE, {"--install", testing_support::BuildDir(), "--prefix", prefix.string()});
    ASSERT_EQ(install.Wait(std::chrono::minutes(3)), 0) << install.errorText();
    // These are EXPECTs, so one run reports every missing file instead of stopping at the first.
    for (const char* file :
         {"bin/quizbolt", "bin/quizbolt-lua", "bin/quizbolt-pack", "share/quizbolt/UI/Quizbolt.json", "share/quizbolt/Texts/en.json", "share/quizbolt/Scenes/Boot.json",
          "share/applications/quizbolt.desktop", "share/icons/hicolor/scalable/apps/quizbolt.svg",
          "share/icons/hicolor/48x48/apps/quizbolt.png", "share/icons/hicolor/64x64/apps/quizbolt.png",
          "share/icons/hicolor/128x128/apps/quizbolt.png", "share/icons/hicolor/256x256/apps/quizbolt.png",
          "share/man/man6/quizbolt.6"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    ChildProcess validate("/usr/bin/desktop-file-validate", {(prefix / "share/applications/quizbolt.desktop").string()});
    EXPECT_EQ(validate.Wait(), 0);
    // The exit code alone is not enough: the validator can print warnings and still return 0, so
    // both its output streams must be empty too.
    EXPECT_EQ(validate.ReadLine(std::chrono::milliseconds(100)), std::nullopt) << "desktop-file-validate had remarks";
    EXPECT_EQ(validate.errorText(), "");

    fs::path moved = root / "moved", elsewhere = root / "elsewhere";
    // A rename rather than a copy: the prefix is gone afterwards, so a path fixed at install time
    // would no longer resolve.
    fs::rename(prefix, moved);
    fs::create_directories(elsewhere);
    // A mark in the installed texts shows which resources the game read.
    ASSERT_TRUE(Replace(moved / "share/quizbolt/Texts/zh.json", "\"训练模式\"", "\"训练模式·装\""));
    {
        // The data folder is an absolute path outside elsewhere, so saved settings cannot disturb
        // the check below that elsewhere stays empty.
        e2e::GameProcess g((root / "data").string(), "skip", {},
                           {(moved / "bin/quizbolt").string(), elsewhere.string(), {"QUIZBOLT_RESOURCES="}});
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        EXPECT_EQ(g.Text("MainMenu.btn_start2"), "训练模式·装");
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(e2e::Judge(g, true)) << g.lastError();
        // Stops as soon as the revive page opens; after three wrong answers without it, the click
        // on its quit button fails the test.
        for (int wrong = 0; wrong < 3 && !g.PageOpen("Revive"); ++wrong) {
            ASSERT_TRUE(e2e::Judge(g, false)) << g.lastError();
            ASSERT_TRUE(g.Frames(kWarning));
        }
        ASSERT_TRUE(g.Click("Revive.btn_quit"));
        ASSERT_TRUE(e2e::WaitForPage(g, "Settlement", 100));
        // One right judgement and only wrong ones after it leave a score of 1, which must also
        // become the stored best score.
        EXPECT_EQ(g.Text("Settlement.Settlement_scores.score_num"), "1");
        ASSERT_TRUE(g.Click("Settlement.btn_continue"));
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu"));
        EXPECT_EQ(g.Settings().value("MaxScore", 0), 1);
        EXPECT_EQ(g.Quit(), 0) << g.log();
    }
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "the game wrote into its working folder";

    // The content tool packs the installed resources.
    fs::path map = fs::path(testing_support::SourceResources()).parent_path() / "tools/pack/bundlemap.json";
    // Runs in elsewhere only after that folder was found empty, and writes to an absolute path
    // beside it.
    ChildProcess pack((moved / "bin/quizbolt-pack").string(),
                      {(moved / "share/quizbolt").string(), map.string(), (root / "served").string(), "--platform", "Win"},
                      {}, elsewhere.string());
    EXPECT_EQ(pack.Wait(), 0) << pack.errorText();
    EXPECT_TRUE(fs::is_regular_file(root / "served/versionfile"));
}

// The man page names every option of --help twice: in its synopsis and in its list of options.
TEST(Install, TheManPageNamesEveryOptionOfHelp) {
    ChildProcess help(e2e::GameBinary(), {"--help"});
    // ReadLine gives lines without their ends; putting them back keeps the blank line that ends
    // the synopsis below.
    std::string usage;
    while (std::optional<std::string> line = help.ReadLine()) usage += *line + "\n";
    ASSERT_EQ(help.Wait(), 0);
    std::string page = testing_support::ReadFile(fs::path(testing_support::SourceResources()).parent_path() /
                                                 "packaging/quizbolt.6.in");
    // The page source writes dashes escaped, so \-\-help becomes --help. Each pass shortens the
    // page by one character, so the loop ends.
    for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    std::string synopsis = usage.substr(0, usage.find("\n\n"));
    for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), option), end; it != end; ++it) options.insert(it->str());
    // Without this floor, a help text in which the pattern finds nothing would pass with an empty
    // loop.
    EXPECT_GE(options.size(), 20u);
    for (const std::string& name : options) {
        // The lookahead keeps a name from being counted inside a longer one: --remote would not
        // match in --remote-base.
        const std::regex named(name + "(?![a-z-])");
        auto count = std::distance(std::sregex_iterator(page.begin(), page.end(), named), std::sregex_iterator());
        EXPECT_GE(count, 2) << name;
    }
}

}  // namespace
