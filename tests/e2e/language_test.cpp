// The real game in the player's language, and what it shows after a mistake.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/game_process.h"
#include "e2e/screen_pixels.h"
#include "support/harness.h"

namespace {

using e2e::GameProcess;
using e2e::WaitForPage;
using testing_support::TempDir;

// One run of the game: what it is started with and the two texts it must then show. The name
// becomes the last part of the test's name, so it may hold only letters, digits and underscores.
struct LanguageCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* competition;  // the menu's first mode
    const char* answerPrefix;
};

// Each row settles one step of the precedence. LANGUAGE beats LANG, and its first entry en_GB
// counts as English. In LangVariable the stronger variables are set empty so that only LANG is
// left to decide, and the last row shows --lang winning over LANGUAGE.
const LanguageCase kLanguages[] = {
    {"Default", {}, {}, "竞赛模式", "正确答案："},
    {"OptionEnglish", {"--lang", "en"}, {}, "Competition", "The answer: "},
    {"LanguageVariable", {}, {"LANGUAGE=en_GB:zh", "LANG=zh_CN.UTF-8"}, "Competition", "The answer: "},
    {"LangVariable", {}, {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, "Competition", "The answer: "},
    {"OptionOverEnvironment", {"--lang", "zh"}, {"LANGUAGE=en"}, "竞赛模式", "正确答案："},
};

class Language : public ::testing::TestWithParam<LanguageCase> {};

// The competition question on screen with its right result, worked out from what the page shows.
std::string Worked(GameProcess& g) {
    std::smatch m;
    std::string tree = g.Tree("GamePlay.Equation.symbol");
    if (!std::regex_search(tree, m, std::regex(R"(\{symbol=(\d)\})"))) return "";
    int symbol = std::stoi(m[1]);
    long a = std::stol(g.Text("GamePlay.Equation.num1.title")), b = std::stol(g.Text("GamePlay.Equation.num2.title"));
    const char* shown[] = {"+", "−", "×", "÷"};
    // All four results are computed whatever the symbol is, so b has to be checked even when the
    // question is not a division. Symbol 3 with 12 and 4 gives "12 ÷ 4 = 3".
    long results[] = {a + b, a - b, a * b, b ? a / b : 0};
    return std::to_string(a) + " " + shown[symbol] + " " + std::to_string(b) + " = " + std::to_string(results[symbol]);
}

// White pixels of text in the band of the warning's second line (540 x 960).
int AnswerLinePixels(const std::string& png) { return e2e::LightPixels(png, 80, 502, 460, 544, 220); }

TEST_P(Language, TheMenuAndTheRightAnswerAfterAMistakeReadInTheChosenLanguage) {
    TempDir data;
    e2e::Launch launch;
    launch.env = GetParam().env;
    GameProcess g(data.str(), "skip", GetParam().args, launch);
    ASSERT_TRUE(WaitForPage(g, "MainMenu")) << g.log();
    EXPECT_EQ(g.Text("MainMenu.btn_start1"), GetParam().competition);
    ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
    ASSERT_TRUE(g.Frames(2));
    // Read before the wrong answer is given, while the question is still on the page. If Worked
    // finds no symbol it returns an empty string, and the comparison with the warning's text
    // fails.
    std::string expected = GetParam().answerPrefix + Worked(g);
    ASSERT_TRUE(e2e::Judge(g, false)) << g.lastError();
    std::string during = (data / "warning.png").string();
    ASSERT_EQ(g.Do("screenshot " + during), "ok screenshot " + during);
    EXPECT_EQ(g.Text("GamePlay.Error.answer"), expected);
    // Enough frames for the warning to end, so the second screenshot can show its line empty.
    ASSERT_TRUE(g.Frames(110));
    std::string after = (data / "after.png").string();
    ASSERT_EQ(g.Do("screenshot " + after), "ok screenshot " + after);
    EXPECT_GT(AnswerLinePixels(during), 150) << "the answer is drawn during the warning";
    EXPECT_EQ(AnswerLinePixels(after), 0) << "and gone with it";
    EXPECT_EQ(g.LogCount("GamePlay Show"), 1) << "log lines read the same in every language";
    EXPECT_EQ(g.log().find("no text for"), std::string::npos) << g.log();
    EXPECT_EQ(g.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Language, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
