/*
 * Checks time scaling, log lines and nested time measurements by the clock values and log lines
 * they leave in a test harness. Each test builds a Harness before it calls the services and reads
 * the results back from it. The helpers above the tests take off what differs from run to run
 * (time stamp, line number, milliseconds), so that the rest can be compared exactly. The switches
 * of Logger are static and outlive a test, so whoever changes one puts it back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/time.h"
#include "services/general/time_utility.h"
#include "services/log/log_system.h"
#include "services/log/time_pointer.h"
#include "support/harness.h"

using engine::LogType;
using services::TimePointer;
using services::TimeUtility;
using services::LogSystem::Logger;

namespace {

// The line without its time stamp, whose shape is checked: "[12:34:56.789] text" gives "text".
std::string Unstamped(const std::string& line, bool withDate = false) {
    // In the shape a 9 stands for any digit and every other character for itself. The size test
    // comes first because compare throws when its start lies past the end of the line. For the
    // short shape of 12 characters the "] " is expected at index 13 and the text begins at 15.
    const std::string shape = withDate ? "9999-99-99 99:99:99.999" : "99:99:99.999";
    bool ok = line.size() >= shape.size() + 3 && line[0] == '[' && line.compare(shape.size() + 1, 2, "] ") == 0;
    // Index i + 1 steps over the opening bracket. The cast is needed because isdigit is undefined
    // for negative char values.
    for (size_t i = 0; ok && i < shape.size(); ++i)
        ok = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i + 1])) != 0 : shape[i] == line[i + 1];
    // A mismatch comes back as text, so the failing comparison prints the offending line.
    return ok ? line.substr(shape.size() + 3) : "not stamped: " + line;
}

// "...第N行\n" with N a line number: the text before "第".
std::string WithoutLineNumber(const std::string& text) {
    // The last "第" is taken, so one inside the message does no harm.
    size_t at = text.rfind("第");
    const std::string tail = "行\n";
    if (at == std::string::npos || text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return "no line number: " + text;
    // Lengths are in bytes, not characters. In UTF-8, "x第12行\n" has 10 bytes and "第" at 1, so the
    // digits start at 4 and are 10 - 4 - 1 - 3 = 2 long.
    std::string digits = text.substr(at + std::string("第").size(), text.size() - tail.size() - at - std::string("第").size());
    bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    return number ? text.substr(0, at) : "no line number: " + text;
}

// Ends before the line number, so that moving code in TimeUtility does not break the tests.
const std::string kClamped =
    "Warning: (TimeUtility) TimeScale was clamped to within the supported range (0.1 - 1). @ TimeUtility.ClampTimeScale():";

// Counts the clamp warnings. A line without a stamp or line number turns into other text and is
// not counted.
int Clamps(testing_support::Harness& h) {
    int n = 0;
    for (const std::string& line : h.log().Texts()) n += WithoutLineNumber(Unstamped(line)) == kClamped;
    return n;
}

// "Pointer<name> Pass Time : ms" with ms a number.
bool PointerLine(const std::string& line, const std::string& name) {
    // The size test rejects a missing number, which strtod would read as 0 with nothing left over.
    const std::string head = "Pointer<" + name + "> Pass Time : ";
    if (line.rfind(head, 0) != 0 || line.size() == head.size()) return false;
    char* end = nullptr;
    double ms = std::strtod(line.c_str() + head.size(), &end);
    return *end == '\0' && ms >= 0;
}

// A fresh harness for each case keeps the line counts apart. The limits themselves, such as 0.1,
// are in range and give no warning, while 5 becomes 1 and 0 becomes 0.1.
TEST(TimeUtility, SettingTheScaleClampsItAndScalesTheFixedStep) {
    struct Case {
        float set, scale;
        bool clamped;
    };
    for (Case c : {Case{5, 1, true}, Case{0, 0.1f, true}, Case{0.5f, 0.5f, false}, Case{0.1f, 0.1f, false}}) {
        testing_support::Harness h;
        float initial = TimeUtility::InitialFixedTimeStep();
        TimeUtility::SetTimeScale(c.set);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale) << c.set;
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), initial * c.scale) << c.set;
        EXPECT_EQ(Clamps(h), c.clamped ? 1 : 0) << c.set;
        // Together with the count above, this shows that the clamp warning is the only line
        // written.
        EXPECT_EQ(h.log().Lines().size(), c.clamped ? 1u : 0u) << c.set;
    }
}

TEST(TimeUtility, AFadeAtSixtyFramesASecondAndSpeedOneGetsThereInOneCall) {
    testing_support::Harness h(1.0 / 60.0);
    h.Step();
    TimeUtility::FadeTimeScale(0.5f, 1.0f);
    // Compared exactly, since the second call does nothing only if the first landed on the target
    // itself.
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    h.log().Clear();
    TimeUtility::FadeTimeScale(0.5f, 1.0f);  // already there: nothing, not even a clamp check
    EXPECT_TRUE(h.log().Lines().empty());
}

TEST(TimeUtility, ASlowFadeStepsPartOfTheWayAndSnapsWhenClose) {
    testing_support::Harness h(1.0 / 60.0);
    h.Step();
    TimeUtility::FadeTimeScale(0.5f, 0.5f);
    EXPECT_NEAR(engine::Time::timeScale(), 0.75f, 1e-5f);
    // Halving the distance alone would still leave 0.5 / 2^11, about 0.0002, after these eleven
    // calls. Reaching exactly 0.5 therefore needs the snap, and the bound ends the loop if it
    // never comes.
    for (int i = 0; i < 10 && engine::Time::timeScale() != 0.5f; ++i) {
        h.Step();
        TimeUtility::FadeTimeScale(0.5f, 0.5f);
    }
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST(TimeUtility, PausingTwiceAndResumingOnceGivesBackTheScaleFromBeforeTheFirstPause) {
    testing_support::Harness h;
    TimeUtility::SetTimeScale(0.4f);
    TimeUtility::SetPaused(true);
    // The second pause must not store the current 0 as the scale to give back.
    TimeUtility::SetPaused(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(TimeUtility::Paused());
    TimeUtility::SetPaused(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);
    EXPECT_FALSE(TimeUtility::Paused());
    TimeUtility::SetTimeScale(0.7f);
    TimeUtility::SetPaused(false);  // not paused: nothing to give back
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.7f);
}

// Both values are set on the engine directly, so the step is not derived from the scale. The
// expected result is 1 / (0.5 * 2) = 1.
TEST(TimeUtility, AdjustedScaleFollowsTheFixedStep) {
    testing_support::Harness h;
    engine::Time::SetTimeScale(0.5f);
    engine::Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(TimeUtility::AdjustedTimeScale(), 1.0f / (0.5f * 2.0f));
}

TEST(Logger, LinesNameTheCallerAndObeyTheSwitches) {
    testing_support::Harness h;
    // Must stay directly above the Log call, whose line number it works out.
    const int line = __LINE__ + 1;
    Logger::Log("hello");
    ASSERT_EQ(h.log().Lines().size(), 1u);
    EXPECT_EQ(h.log().Lines()[0].type, LogType::Info);
    std::string text = h.log().Lines()[0].text;
    // GoogleTest builds the class name from suite and test name, so renaming this test changes the
    // expected text.
    EXPECT_EQ(Unstamped(text),
              "hello @ Logger_LinesNameTheCallerAndObeyTheSwitches_Test.TestBody():第" + std::to_string(line) + "行\n");

    h.log().Clear();
    Logger::UseFullTimeFormat = true;
    Logger::Log("plain", nullptr, false);
    Logger::UseFullTimeFormat = false;
    EXPECT_EQ(Unstamped(h.log().Texts().at(0), true), "plain\n");

    h.log().Clear();
    // Each switch is put back before the next one is tried, so each message is held back by one
    // switch alone.
    Logger::LogLv = services::LogSystem::LogLevel::Warning;
    Logger::Log("not at this level");
    Logger::LogLv = services::LogSystem::LogLevel::Info;
    Logger::EnableLog = false;
    Logger::Log("not while disabled");
    Logger::EnableLog = true;
    EXPECT_TRUE(h.log().Lines().empty());
}

TEST(TimePointer, PopAllWritesTheNewestFirstAtTheLevelAsked) {
    testing_support::Harness h;
    TimePointer::Push("a");
    TimePointer::Push("b");
    TimePointer::PopAll(0);
    auto lines = h.log().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(PointerLine(lines[0].text, "b")) << lines[0].text;
    EXPECT_TRUE(PointerLine(lines[1].text, "a")) << lines[1].text;
    EXPECT_EQ(lines[0].type, LogType::Info);
    EXPECT_EQ(lines[1].type, LogType::Info);
    EXPECT_EQ(TimePointer::size(), 0u);
    // Unlike Pop, which writes an error line when there is nothing to take, PopAll stays silent.
    TimePointer::PopAll();  // empty: nothing
    EXPECT_EQ(h.log().Lines().size(), 2u);
}

TEST(TimePointer, PopWritesAtItsLevelAndSaysWhenThereIsNothing) {
    testing_support::Harness h;
    struct Case {
        int level;
        LogType type;
    };
    // Level 7 has no type of its own and falls back to Info.
    for (Case c : {Case{3, LogType::Error}, Case{2, LogType::Warning}, Case{1, LogType::Info}, Case{7, LogType::Info}}) {
        h.log().Clear();
        TimePointer::Push("work");
        TimePointer::Pop(c.level);
        ASSERT_EQ(h.log().Lines().size(), 1u);
        EXPECT_EQ(h.log().Lines()[0].type, c.type) << c.level;
        EXPECT_TRUE(PointerLine(h.log().Lines()[0].text, "work")) << c.level;
    }
    h.log().Clear();
    TimePointer::Pop();
    ASSERT_EQ(h.log().Lines().size(), 1u);
    EXPECT_EQ(h.log().Lines()[0].type, LogType::Error);
    EXPECT_EQ(h.log().Lines()[0].text, "None Info");
    EXPECT_FALSE(TimePointer::PopPointer());
    EXPECT_EQ(TimePointer::PopInfo(), "None Info");
}

TEST(TimePointer, NestedPointsPairUpInnermostFirst) {
    testing_support::Harness h;
    TimePointer::Push("outer");
    TimePointer::Push("inner");
    auto inner = TimePointer::PopPointer();
    auto outer = TimePointer::PopPointer();
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(inner->Point, "inner");
    EXPECT_EQ(outer->Point, "outer");
    // Not strictly less, because two pushes in a row may read the same clock value.
    EXPECT_LE(outer->Time, inner->Time);
    EXPECT_GE(outer->DeltaTime(), inner->DeltaTime());
}

}  // namespace
