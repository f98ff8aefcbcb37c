/*
 * Calls the parser directly on argument lists without a program name and checks the three parts of
 * its result: the filled options, an error text that is empty on success, and a help flag. The
 * tests cover one long line of options, an empty line, and lines that must fail with an exact
 * message. No test leans on another's result, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

using app::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    // --headless and --hot-update take no value, so the word after them is read as the next
    // option, while the lone "-" after --control is taken as its value.
    auto r = ParseCommandLine({"--headless", "--data-dir", "/d", "--resources", "/r", "--size", "720x1280", "--fps",
                               "30", "--dt", "0.01", "--hot-update", "--remote-base", "http://127.0.0.1:8000/",
                               "--ads", "skip", "--control", "-", "--screenshot", "s.png", "--frames", "12",
                               "--log-file", "l.txt", "--file-log", "Warning", "--preview", "Quizbolt/Rank", "--scene", "GameScene",
                               "--lang", "en"});
    ASSERT_EQ(r.error, "");
    const engine::LaunchOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.dt, 0.01);
    EXPECT_TRUE(o.hotUpdate);
    EXPECT_EQ(o.remoteBase, "http://127.0.0.1:8000/");
    EXPECT_EQ(o.ads, engine::AdsMode::Skip);
    EXPECT_TRUE(o.adsGiven);
    EXPECT_EQ(o.control, "-");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.fileLog, "Warning");
    EXPECT_EQ(o.preview, "Quizbolt/Rank");
    EXPECT_EQ(o.scene, "GameScene");
    EXPECT_EQ(o.language, "en");
}

TEST(CommandLine, Defaults) {
    auto r = ParseCommandLine({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.help);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    // sizeGiven and adsGiven record that the option was on the line, which the values alone cannot
    // show: --size 540x960 would give the same numbers as no --size.
    EXPECT_FALSE(r.options.sizeGiven);
    EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 60);
    EXPECT_EQ(r.options.frames, -1);
    EXPECT_EQ(r.options.ads, engine::AdsMode::Interactive);
    EXPECT_FALSE(r.options.adsGiven);
    EXPECT_EQ(r.options.language, "");
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

TEST(CommandLine, RejectsWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // 0x960 has the right form but a side below 16. nan would slip past a check that only rejects
    // values at or below 0 or above 1, since every ordering comparison with it is false.
    const Case cases[] = {
        {{"--size", "540"}, "--size wants WxH in pixels (16 to 8192), not 540"},
        {{"--size", "0x960"}, "--size wants WxH in pixels (16 to 8192), not 0x960"},
        {{"--size", "540x960px"}, "--size wants WxH in pixels (16 to 8192), not 540x960px"},
        {{"--fps", "fast"}, "--fps wants 1 to 1000, not fast"},
        {{"--dt", "0"}, "--dt wants seconds above 0 and at most 1, not 0"},
        {{"--dt", "nan"}, "--dt wants seconds above 0 and at most 1, not nan"},
        {{"--frames", "-3"}, "--frames wants a count, not -3"},
        {{"--ads", "maybe"}, "--ads wants interactive, complete, skip or fail, not maybe"},
        {{"--preview", "MainMenu"}, "--preview wants Package/Component, not MainMenu"},
        {{"--file-log", "Info"}, "--file-log wants Error, Assert, Warning, Log or Exception, not Info"},
        {{"--lang", "fr"}, "--lang wants zh or en, not fr"},
        {{"--lang", "en_GB"}, "--lang wants zh or en, not en_GB"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--colour"}, "unknown option --colour"},
    };
    // Several cases share an option, so a failure is told apart by the two messages printed as
    // well as by args[0].
    for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << c.args[0];
}

}  // namespace
