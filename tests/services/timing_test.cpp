#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/time.h"
#include "services/log_system.h"
#include "services/time_pointer.h"
#include "services/time_utility.h"
#include "support/harness.h"

using engine::LogType;
using services::TimePointer;
using services::TimeUtility;
using services::LogSystem::Logger;

namespace {

const std::string kClampLine =
    R"(\[\d\d:\d\d:\d\d\.\d{3}\] Warning: \(TimeUtility\) TimeScale was clamped to within the supported range \(0\.1 - 1\)\. @ TimeUtility\.ClampTimeScale\(\):第\d+行)"
    "\n";

int Matching(testing_support::Harness& h, const std::string& pattern) {
    int n = 0;
    for (const std::string& line : h.log().Texts())
        n += std::regex_match(line, std::regex(pattern));
    return n;
}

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
        EXPECT_EQ(Matching(h, kClampLine), c.clamped ? 1 : 0) << c.set;
        EXPECT_EQ(h.log().Lines().size(), c.clamped ? 1u : 0u) << c.set;
    }
}

TEST(TimeUtility, AFadeAtSixtyFramesASecondAndSpeedOneGetsThereInOneCall) {
    testing_support::Harness h(1.0 / 60.0);
    h.Step();
    TimeUtility::FadeTimeScale(0.5f, 1.0f);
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

TEST(TimeUtility, AdjustedScaleFollowsTheFixedStep) {
    testing_support::Harness h;
    engine::Time::SetTimeScale(0.5f);
    engine::Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(TimeUtility::AdjustedTimeScale(), 1.0f / (0.5f * 2.0f));
}

TEST(Logger, LinesNameTheCallerAndObeyTheSwitches) {
    testing_support::Harness h;
    const int line = __LINE__ + 1;
    Logger::Log("hello");
    ASSERT_EQ(h.log().Lines().size(), 1u);
    EXPECT_EQ(h.log().Lines()[0].type, LogType::Info);
    std::string text = h.log().Lines()[0].text;
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\] hello @ )"
                                                  R"(Logger_LinesNameTheCallerAndObeyTheSwitches_Test\.TestBody\(\):第)" +
                                                  std::to_string(line) + "行\n")))
        << text;

    h.log().Clear();
    Logger::UseFullTimeFormat = true;
    Logger::Log("plain", nullptr, false);
    Logger::UseFullTimeFormat = false;
    EXPECT_TRUE(std::regex_match(h.log().Texts().at(0), std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] plain\n)")))
        << h.log().Texts().at(0);

    h.log().Clear();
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
    const std::string ms = R"( Pass Time : \d+(\.\d+)?(e-?\d+)?)";
    EXPECT_TRUE(std::regex_match(lines[0].text, std::regex("Pointer<b>" + ms))) << lines[0].text;
    EXPECT_TRUE(std::regex_match(lines[1].text, std::regex("Pointer<a>" + ms))) << lines[1].text;
    EXPECT_EQ(lines[0].type, LogType::Info);
    EXPECT_EQ(lines[1].type, LogType::Info);
    EXPECT_EQ(TimePointer::size(), 0u);
    TimePointer::PopAll();  // empty: nothing
    EXPECT_EQ(h.log().Lines().size(), 2u);
}

TEST(TimePointer, PopWritesAtItsLevelAndSaysWhenThereIsNothing) {
    testing_support::Harness h;
    struct Case {
        int level;
        LogType type;
    };
    for (Case c : {Case{3, LogType::Error}, Case{2, LogType::Warning}, Case{1, LogType::Info}, Case{7, LogType::Info}}) {
        h.log().Clear();
        TimePointer::Push("work");
        TimePointer::Pop(c.level);
        ASSERT_EQ(h.log().Lines().size(), 1u);
        EXPECT_EQ(h.log().Lines()[0].type, c.type) << c.level;
        EXPECT_TRUE(h.log().ContainsPrefix("Pointer<work> Pass Time : ")) << c.level;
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
    TimePointer::Push("outer");
    TimePointer::Push("inner");
    auto inner = TimePointer::PopPointer();
    auto outer = TimePointer::PopPointer();
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(inner->Point, "inner");
    EXPECT_EQ(outer->Point, "outer");
    EXPECT_LE(outer->Time, inner->Time);
    EXPECT_GE(outer->DeltaTime(), inner->DeltaTime());
}

}  // namespace
