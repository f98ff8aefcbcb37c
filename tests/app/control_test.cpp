// The real executable, headless, driven through its control channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/control_commands.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;

// Runs the built quizbolt program as a child process and judges it from outside, by its answer
// lines, exit status, error text, log file and the PNGs it writes. The fixture's Start launches a
// headless run that takes commands on its input, and Ask sends one command and reads one line
// back, so answers stay in step only if a test reads the lines a command causes before it sends
// the next. The fixture's data folder holds the log that Log reads back. The CommandLineRun tests
// start the program directly with options and look at how it ends.
std::string Executable() { return testing_support::BuildDir() + "/src/app/quizbolt"; }

// Width and height from a PNG header, or {0, 0}.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    // A PNG starts with an 8-byte signature, then the length and type of its first chunk, which
    // put the width at byte 16 and the height at byte 20. The first 24 bytes are therefore enough.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing file or one shorter than 24 bytes leaves the stream failed, so it ends as {0, 0}
    // just like a file that is no PNG. A caller's size comparison then fails without a check of
    // its own.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // PNG numbers are big-endian. The width bytes 0, 0, 1, 14 give 1 * 256 + 14 = 270.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

class ControlChannel : public ::testing::Test {
protected:
    // The caller owns the process. A failed start is recorded as a test failure but the object is
    // still returned, because ASSERT_TRUE cannot be used in a function that returns a value.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--data-dir", data_.str(), "--resources",
                                          testing_support::SourceResources(), "--log-file", (data_ / "log.txt").string(),
                                          "--control", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto p = std::make_unique<ChildProcess>(Executable(), args);
        EXPECT_TRUE(p->started());
        return p;
    }
    // Sends a command and returns its answer line.
    static std::string Ask(ChildProcess& p, const std::string& command) {
        // The line feed ends the command. One line is read back, so after a command that answers
        // with several, such as help, the caller must read the others itself.
        p.Write(command + "\n");
        return p.ReadLine().value_or("<no answer>");
    }
    // Reads the file anew on each call, so it shows what the program has written up to that
    // moment. The path must match the one Start passes as --log-file.
    std::string Log() { return testing_support::ReadFile(data_ / "log.txt"); }
    // Google Test builds a new fixture object for each test, so tests share neither this folder
    // nor the log in it.
    TempDir data_;
};

TEST_F(ControlChannel, ClickingAButtonOfAPreviewRunsItsHandler) {
    auto p = Start({"--preview", "Quizbolt/MainMenu"});
    EXPECT_EQ(Ask(*p, "frames 3"), "ok frames 3");
    // Without this check before the click, a line logged merely by opening the page would satisfy
    // the search at the end.
    EXPECT_EQ(Log().find("Preview click: MainMenu.btn_start1"), std::string::npos);
    EXPECT_EQ(Ask(*p, "click MainMenu.btn_start1"), "ok click MainMenu.btn_start1");
    EXPECT_EQ(Ask(*p, "click MainMenu.best_score"), "ok click MainMenu.best_score");
    EXPECT_EQ(Ask(*p, "text MainMenu.coin_num.title"), "text 0");
    EXPECT_EQ(Ask(*p, "text MainMenu.btn_start2"), "text 训练模式");
    EXPECT_EQ(Ask(*p, "quit"), "ok quit");
    EXPECT_EQ(p->Wait(), 0);
    // Read after the exit, when the program can no longer be holding back lines it has yet to
    // write.
    std::string log = Log();
    EXPECT_NE(log.find("[info] Preview click: MainMenu.btn_start1"), std::string::npos) << log;
    EXPECT_NE(log.find("[info] Preview click: MainMenu.best_score"), std::string::npos) << log;
}

TEST_F(ControlChannel, BadCommandsGetAnErrorLineAndTheGameGoesOn) {
    auto p = Start({"--preview", "Quizbolt/GamePlay"});
    struct Case {
        const char* command;
        const char* answer;
    };
    // A count that is missing, negative or followed by a letter gets one and the same answer. The
    // waits step through their parts in turn: the kind, its argument, then SECONDS, where 0 and
    // 4000 lie just outside and well outside the accepted range.
    const Case cases[] = {
        {"dance", "error unknown command \"dance\""},
        {"frames", "error frames wants a count"},
        {"frames -2", "error frames wants a count"},
        {"frames 2x", "error frames wants a count"},
        {"click", "error click : a PAGE.path is needed"},
        {"click Nowhere.btn_skip", "error click Nowhere.btn_skip: no page named Nowhere on the UI root"},
        {"click GamePlay.btn_nothing", "error click GamePlay.btn_nothing: nothing at GamePlay.btn_nothing"},
        {"click GamePlay.Error", "error click GamePlay.Error: it is hidden"},
        {"text GamePlay.Equation.num9.title", "error text GamePlay.Equation.num9.title: nothing at"},
        {"tree Nowhere", "error tree Nowhere: no page named Nowhere"},
        {"key F13", "error key: unknown key \"F13\""},
        {"screenshot", "error screenshot wants a file"},
        {"wait", "error wait: wants page PAGE, text PATH =TEXT or log TEXT"},
        {"wait soon", "error wait: wants page PAGE, text PATH =TEXT or log TEXT"},
        {"wait page", "error wait: wants one PAGE name"},
        {"wait page Two Words", "error wait: wants one PAGE name"},
        {"wait page GamePlay 0", "error wait: SECONDS must be above 0 and at most 3600"},
        {"wait page GamePlay 4000", "error wait: SECONDS must be above 0 and at most 3600"},
        {"wait text GamePlay.btn_skip", "error wait: wants PATH =TEXT or PATH ~TEXT"},
        {"wait text GamePlay.btn_skip 跳过", "error wait: wants PATH =TEXT or PATH ~TEXT"},
        {"wait text GamePlay.btn_skip =\"unclosed 5", "error wait: a quoted TEXT must be one JSON string"},
        {"wait text GamePlay.btn_skip =\"a\" soon", "error wait: \"soon\" after the text is not SECONDS"},
        {"wait log", "error wait: a TEXT is needed"},
    };
    for (const Case& c : cases) {
        std::string answer = Ask(*p, c.command);
        // rfind with position 0 can match only at the start, so this is a prefix test. It lets the
        // table leave out the tail of an answer, as in the num9 case, which stops at "nothing at".
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.command << " -> " << answer;
    }
    // Still running and answering.
    EXPECT_EQ(Ask(*p, "key 5"), "ok key 5");
    EXPECT_EQ(Ask(*p, "frames 1"), "ok frames 1");
    EXPECT_EQ(Ask(*p, "click GamePlay.btn_skip"), "ok click GamePlay.btn_skip");
    // The whole tree comes as one line, which is why Ask can fetch it. It lists the Error
    // component too, although the click above was refused because that component is hidden.
    std::string tree = Ask(*p, "tree GamePlay");
    EXPECT_EQ(tree.rfind("tree GamePlay:component [", 0), 0u) << tree;
    EXPECT_NE(tree.find("btn_right:button=\"✓  对\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Error:component"), std::string::npos);
    EXPECT_EQ(Ask(*p, "settings").rfind("settings {", 0), 0u);
    p->CloseInput();  // the end of the script ends a headless run
    EXPECT_EQ(p->Wait(), 0);
}

// A wait runs frames on the wall clock until its condition holds; a condition already true
// answers at once, one that never comes true times out.
TEST_F(ControlChannel, WaitRunsFramesUntilAPageATextOrALogLineComes) {
    auto p = Start({"--dt", "0.01"});
    struct Case {
        const char* command;
        const char* answer;
    };
    // The order of the cases matters. The first wait must come before other frames have run, and
    // the last one relies on its line having been logged long before. With = the whole text must
    // match, so 训练 times out against 训练模式, while ~ is content with a part of it. A number at the
    // end is the time limit in seconds.
    const Case cases[] = {
        {"wait log MainMenu Show", "ok wait log MainMenu Show"},  // only frames bring it: none ran before
        {"wait page MainMenu 20", "ok wait page MainMenu 20"},
        {"wait text MainMenu.btn_start2 =训练模式", "ok wait text MainMenu.btn_start2 =训练模式"},
        {"wait text MainMenu.btn_start2 ~训练 1", "ok wait text MainMenu.btn_start2 ~训练 1"},
        {"wait text MainMenu.btn_start2 =\"训练模式\" 1", "ok wait text MainMenu.btn_start2 =\"训练模式\" 1"},
        {"wait text MainMenu.btn_start2 =训练 0.2", "error timeout after 0.2 s: wait text MainMenu.btn_start2 =训练 0.2"},
        {"wait text Nowhere.title ~a 0.2", "error timeout after 0.2 s: wait text Nowhere.title ~a 0.2"},
        {"wait page Nowhere 0.3", "error timeout after 0.3 s: wait page Nowhere 0.3"},
        // A line logged before the command ahead of the wait does not count.
        {"wait log MainMenu Show 0.2", "error timeout after 0.2 s: wait log MainMenu Show 0.2"},
    };
    // Answers are compared whole here, not by prefix, so the echoed command and the time in a
    // timeout message count as well.
    for (const Case& c : cases) EXPECT_EQ(Ask(*p, c.command), c.answer) << c.command;
    EXPECT_EQ(Ask(*p, "click MainMenu.btn_start1"), "ok click MainMenu.btn_start1");
    // The click is answered before the new page has to be there, so the test waits up to 10 s for
    // it.
    EXPECT_EQ(Ask(*p, "wait page GamePlay 10"), "ok wait page GamePlay 10");
    EXPECT_EQ(Ask(*p, "quit"), "ok quit");
    EXPECT_EQ(p->Wait(), 0);
}

// One table lists the commands: the help command, --help and the README all show it.
TEST_F(ControlChannel, HelpUsageAndTheReadmeListTheSameCommands) {
    // Taken from the table linked into the test itself, then compared with what the separate
    // process prints.
    auto commands = app::ControlCommands();
    auto p = Start({"--preview", "Quizbolt/Loading"});
    EXPECT_EQ(Ask(*p, "help"), "help " + std::to_string(commands.size()));
    for (const app::ControlCommand& c : commands) {
        // The first answer line gave only the count; one line for each command follows. They must
        // be read here, or the quit below would get a leftover help line as its answer.
        std::string line = p->ReadLine().value_or("");
        // The two spaces after the syntax keep it from matching a line whose syntax merely begins
        // the same way.
        EXPECT_EQ(line.rfind("  " + std::string(c.syntax) + "  ", 0), 0u) << line;
    }
    EXPECT_EQ(Ask(*p, "quit"), "ok quit");

    ChildProcess help(Executable(), {"--help"});
    // Line ends are put back while collecting, so the block of command lines can be found as one
    // piece of text.
    std::string usage;
    while (auto line = help.ReadLine()) usage += *line + "\n";
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_NE(usage.find(app::ControlCommandLines("  ")), std::string::npos) << usage;

    // The README's table, row by row.
    std::string readme = testing_support::ReadFile(std::filesystem::path(testing_support::SourceResources()) / "../README.md");
    size_t at = readme.find("| Command | Answer |\n|---|---|\n");
    // Has to stop the test: with npos the substr below would throw instead of reporting a missing
    // table.
    ASSERT_NE(at, std::string::npos);
    // The search starts at the header found above, so the separator of an earlier table is not
    // taken. The 10 is the length of that separator with its line feed, which leaves the stream at
    // the first row.
    std::istringstream rows(readme.substr(readme.find("|---|---|\n", at) + 10));
    std::vector<std::string> listed, expected;
    // The first line that does not begin with a bar and a space ends the table, so later text of
    // the README is not collected.
    for (std::string row; std::getline(rows, row) && row.starts_with("| ");) listed.push_back(row);
    for (const app::ControlCommand& c : commands)
        expected.push_back("| `" + std::string(c.syntax) + "` | " + c.summary + " |");
    // Comparing the two lists whole checks the order and the number of rows as well as their text.
    EXPECT_EQ(listed, expected);
}

TEST_F(ControlChannel, ScreenshotsAreWrittenWithoutADisplay) {
    auto p = Start({"--preview", "Quizbolt/Rank", "--size", "270x480"});
    auto shot = data_ / "shots" / "rank.png";
    EXPECT_EQ(Ask(*p, "screenshot " + shot.string()), "ok screenshot " + shot.string());
    EXPECT_EQ(PngSize(shot), (std::pair<int, int>{270, 480}));
    std::string bad = (data_ / "log.txt" / "x.png").string();  // a file is in the way
    // The prefix ends after the colon, which leaves the wording of the system's reason open. The
    // log file already exists at this point, so no folder of that name can be made.
    EXPECT_EQ(Ask(*p, "screenshot " + bad).rfind("error screenshot " + bad + ": ", 0), 0u);
    EXPECT_EQ(Ask(*p, "quit"), "ok quit");
    EXPECT_EQ(p->Wait(), 0);
}

TEST_F(ControlChannel, ReadsScriptFiles) {
    auto script = data_ / "script.txt";
    // The comment and the empty line get no answer, so five script lines give the three answers
    // read below.
    testing_support::WriteFile(script, "# a comment\n\nframes 2\ntext Loading.title\nquit\n");
    ChildProcess p(Executable(), {"--headless", "--data-dir", data_.str(), "--resources",
                                  testing_support::SourceResources(), "--preview", "Quizbolt/Loading", "--control",
                                  script.string()});
    EXPECT_EQ(p.ReadLine().value_or(""), "ok frames 2");
    EXPECT_EQ(p.ReadLine().value_or(""), "text Quizbolt");
    EXPECT_EQ(p.ReadLine().value_or(""), "ok quit");
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(ControlChannel, FramesCutShortByTheEndOfTheRunAreReported) {
    auto p = Start({"--preview", "Quizbolt/Loading", "--frames", "5"});
    EXPECT_EQ(Ask(*p, "frames 3"), "ok frames 3");
    // The run may last 5 frames and the command before used 3, so 2 are left for this one. The
    // command fails, yet the run itself ends normally with status 0.
    EXPECT_EQ(Ask(*p, "frames 10"), "error frames 10: the run ended after 2 of them");
    EXPECT_EQ(p->Wait(), 0);
}

TEST_F(ControlChannel, AnUnreadableScriptIsAnErrorLineAndExitOne) {
    // One path does not exist and the other is a folder. On Linux a folder can be opened for
    // reading and fails only when it is read, so the two can fail at different steps.
    for (const std::filesystem::path& script : {data_ / "missing.txt", data_.path()}) {
        ChildProcess p(Executable(), {"--headless", "--data-dir", data_.str(), "--control", script.string()});
        EXPECT_EQ(p.ReadLine().value_or(""), "error cannot read the control file " + script.string());
        EXPECT_EQ(p.Wait(std::chrono::seconds(20)), 1) << script;
    }
}

// The media and network libraries, SDL itself among them, are opened where they are first
// needed: a headless run on its main menu has none of them mapped; a window event pushed by the
// script starts SDL (and the pause follows it), and drawing text brings in the font libraries.
TEST_F(ControlChannel, AHeadlessRunOpensMediaLibrariesOnlyWhenItDraws) {
    auto p = Start({});
    ASSERT_EQ(Ask(*p, "wait page MainMenu"), "ok wait page MainMenu");
    // Linux lists the files mapped into a process in its maps file. It must be read while the
    // process is alive, and each call gives the state of that moment.
    auto mapped = [&] { return testing_support::ReadFile("/proc/" + std::to_string(p->pid()) + "/maps"); };
    std::string before = mapped();
    // A library that is there from the start proves that the file was really read. An empty text
    // would pass the checks for absent libraries below.
    ASSERT_NE(before.find("libsqlite3"), std::string::npos) << "the maps file is not the game's";
    for (const char* library : {"libSDL2-2.0", "libSDL2_ttf", "libSDL2_mixer", "libSDL2_image", "libfontconfig", "libcurl"})
        EXPECT_EQ(before.find(library), std::string::npos) << library << " is loaded before it is used";
    ASSERT_EQ(Ask(*p, "window blur"), "ok window blur");
    EXPECT_NE(mapped().find("libSDL2-2.0"), std::string::npos) << "SDL carries the window event";
    // The blur paused the game, so the click is refused. The focus event has to follow before the
    // test goes on to draw.
    EXPECT_TRUE(Ask(*p, "click MainMenu.btn_start1").ends_with("the game is paused"));
    ASSERT_EQ(Ask(*p, "window focus"), "ok window focus");
    auto shot = data_ / "shot.png";
    ASSERT_EQ(Ask(*p, "screenshot " + shot.string()), "ok screenshot " + shot.string());
    std::string after = mapped();
    for (const char* library : {"libSDL2_ttf", "libfontconfig"})
        EXPECT_NE(after.find(library), std::string::npos) << library << " is not loaded after text was drawn";
    EXPECT_EQ(after.find("libSDL2_mixer"), std::string::npos) << "headless runs play no sound";
    EXPECT_EQ(Ask(*p, "quit"), "ok quit");
}

// The exit statuses --help documents: 0 for help and version, 2 for a bad command line.
TEST(CommandLineRun, HelpVersionAndBadOptions) {
    ChildProcess help(Executable(), {"--help"});
    EXPECT_EQ(help.ReadLine().value_or("").rfind("usage: quizbolt", 0), 0u);
    // Help is read on to its section about exit statuses, so the text must hold that line as well
    // as the usage line at its top.
    EXPECT_EQ(help.ReadUntil("exit status: 0").has_value(), true);
    EXPECT_EQ(help.Wait(), 0);
    ChildProcess version(Executable(), {"--version"});
    // regex_match must cover the whole line, so nothing may follow the three numbers of the
    // version.
    EXPECT_TRUE(std::regex_match(version.ReadLine().value_or(""), std::regex(R"(quizbolt \d+\.\d+\.\d+)")));
    EXPECT_EQ(version.Wait(), 0);
    ChildProcess bad(Executable(), {"--size", "huge"});
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_TRUE(bad.ErrorContains("quizbolt: --size wants WxH"));
}

TEST(CommandLineRun, TheWindowFrontEndOnSdlsOffscreenDriver) {
    TempDir dir;
    auto shot = dir / "window.png";
    // There is no --headless here, so a real window is opened through SDL. Its height of 960 must
    // shrink by 768 / 960 = 0.8, and 540 * 0.8 gives the width of 432.
    ChildProcess p(Executable(), {"--data-dir", dir.str(), "--resources", testing_support::SourceResources(),
                                  "--preview", "Quizbolt/MainMenu", "--frames", "3", "--screenshot", shot.string()},
                   // The driver loads the system's EGL/GL libraries, which leak on unloading
                   // (sanitizer builds would blame them on us).
                   {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    int status = p.Wait();
    // Skips only when both the status and the message fit. Any other failure that ends with status
    // 1 still fails the test below.
    if (status == 1 && p.ErrorContains("cannot open the window")) GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(status, 0) << p.errorText();
    // 540x960 shrunk to fit the driver's 1024x768 display.
    EXPECT_EQ(PngSize(shot), (std::pair<int, int>{432, 768}));
}

TEST(CommandLineRun, AnUnknownSceneIsAnError) {
    TempDir dir;
    // The limit of one frame makes the run end by itself even if the scene name were accepted, and
    // the status would then tell the difference.
    ChildProcess p(Executable(), {"--headless", "--data-dir", dir.str(), "--scene", "NoSuchScene", "--frames", "1"});
    EXPECT_EQ(p.Wait(), 1);
    EXPECT_TRUE(p.ErrorContains("no scene named NoSuchScene"));
}

TEST(CommandLineRun, AMissingFontNamesThePackageToInstall) {
    TempDir dir;
    auto conf = dir / "fonts.conf";  // fontconfig that knows no fonts at all
    // The configuration names no font folder, so no font can be found, and its cache stays inside
    // the test's own folder.
    testing_support::WriteFile(conf, "<?xml version=\"1.0\"?><fontconfig><cachedir>" + (dir / "cache").string() +
                                         "</cachedir></fontconfig>");
    // FONTCONFIG_FILE replaces the system's configuration. The same setting serves three runs:
    // with a window the missing font is fatal, headless it goes unnoticed, and a headless
    // screenshot reports it but still ends with 0.
    std::vector<std::string> env = {"FONTCONFIG_FILE=" + conf.string()};
    ChildProcess window(Executable(), {"--data-dir", dir.str(), "--frames", "1"}, env);
    EXPECT_EQ(window.Wait(), 1);
    EXPECT_TRUE(window.ErrorContains("install the Debian package fonts-wqy-microhei")) << window.errorText();
    // Headless the game still runs; the font is looked for only when text is drawn.
    ChildProcess headless(Executable(), {"--headless", "--data-dir", dir.str(), "--frames", "2"}, env);
    EXPECT_EQ(headless.Wait(), 0);
    EXPECT_FALSE(headless.ErrorContains("no CJK-capable font found through fontconfig"));
    ChildProcess shot(Executable(), {"--headless", "--data-dir", dir.str(), "--frames", "2", "--screenshot",
                                     (dir / "shot.png").string()}, env);
    EXPECT_EQ(shot.Wait(), 0);
    EXPECT_TRUE(shot.ErrorContains("no CJK-capable font found through fontconfig")) << shot.errorText();
}

TEST(CommandLineRun, PreviewScreenshotOfEveryPageAndAMissingComponent) {
    TempDir dir;
    for (const char* c : {"Loading", "MainMenu", "GamePlay", "GamePlay2", "Settlement", "Revive", "GetCoin", "Rank"}) {
        auto shot = dir / (std::string(c) + ".png");
        // Neither --frames nor --control is given, so taking the screenshot is what brings the run
        // to its end.
        ChildProcess p(Executable(), {"--headless", "--data-dir", dir.str(), "--resources",
                                      testing_support::SourceResources(), "--preview", std::string("Quizbolt/") + c,
                                      "--screenshot", shot.string(), "--size", "108x192"});
        EXPECT_EQ(p.Wait(), 0) << c;
        EXPECT_EQ(PngSize(shot), (std::pair<int, int>{108, 192})) << c;
    }
    ChildProcess missing(Executable(), {"--headless", "--data-dir", dir.str(), "--resources",
                                        testing_support::SourceResources(), "--preview", "Quizbolt/Nothing",
                                        "--screenshot", (dir / "n.png").string()});
    EXPECT_EQ(missing.Wait(), 1);
    EXPECT_TRUE(missing.ErrorContains("UI package Quizbolt: cannot create \"Nothing\": no such component"));
    // A failed preview must not leave a picture behind that could be taken for a result.
    EXPECT_FALSE(std::filesystem::exists(dir / "n.png"));
}

}  // namespace
