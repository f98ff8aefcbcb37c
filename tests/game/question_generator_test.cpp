/*
 * Tests the arithmetic questions of the quiz at two depths. The fixture drives
 * GameMgr::CreateQuestion with the real random generator and checks ranges, operation shares and
 * results over many draws, while GenerateQuestion is also called alone with scripted draws that
 * fix their order and bounds. The question count in GameData sets the level, and the level sets
 * the operand range and the mix of operations. Game type 1 (judgement) may propose a wrong result;
 * game type 2 (keypad) does not. Seeding comes before drawing wherever a test depends on exact
 * numbers.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/random.h"
#include "game/game_data.h"
#include "game/question_generator.h"
#include "play/game_mgr.h"
#include "support/harness.h"

using game::GameData;
using play::GameMgr;
using game::QuestionData;

namespace {

class QuestionGenerator : public ::testing::Test {
protected:
    // The harness member is constructed before SetUp runs, so the engine is there when the object
    // is created. GameData is shared by the tests of a process and is set back here, and the fixed
    // seed makes the statistical tests repeat exactly.
    void SetUp() override {
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        GameData::Instance().m_QuestionCount = 0;
        GameData::Instance().m_questionLevel = 1;
        engine::Random::InitState(20240601);
    }
    // The correct result of a question, whatever it proposes.
    static float Correct(const QuestionData& q) {
        // Types 1 to 3 are plus, minus and times, and the rest is division. The largest product
        // tested, 998 * 998 = 996004, is below 2^24, so a float holds it exactly and results can
        // be compared with ==.
        switch (q.type) {
            case 1: return static_cast<float>(q.num1 + q.num2);
            case 2: return static_cast<float>(q.num1 - q.num2);
            case 3: return static_cast<float>(q.num1 * q.num2);
            default: return static_cast<float>(q.num1) / static_cast<float>(q.num2);
        }
    }
    // The count has to be set first, since CreateQuestion takes its level from GameData and gets
    // only the game type as an argument.
    QuestionData At(int count, int gametype) {
        GameData::Instance().m_QuestionCount = count;
        return mgr->CreateQuestion(gametype);
    }

    testing_support::Harness h;
    GameMgr* mgr = nullptr;
};

// One question count with the level and the inclusive operand range it must lead to.
struct LevelCase {
    int count;
    int level;
    int from, to;  // operand range
};

class QuestionLevels : public QuestionGenerator, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(QuestionLevels, LevelAndOperandRangeFollowTheCount) {
    const LevelCase c = GetParam();
    GameData::Instance().m_QuestionCount = c.count;
    EXPECT_EQ(mgr->GetQuestionLevel(), c.level);
    EXPECT_EQ(GameData::Instance().m_questionLevel, c.level);
    // Many draws make a value outside the range likely to show. The divisor is checked for every
    // type, as only the dividend can be replaced.
    for (int i = 0; i < 3000; ++i) {
        QuestionData q = At(c.count, 1);
        EXPECT_EQ(GameData::Instance().m_questionLevel, c.level);
        ASSERT_GE(q.num2, c.from);
        ASSERT_LE(q.num2, c.to);
        if (q.type != 4) {  // a division may replace its dividend by a multiple of the divisor
            ASSERT_GE(q.num1, c.from);
            ASSERT_LE(q.num1, c.to);
        }
        ASSERT_FALSE(q.done);
    }
}

// The cases sit on both sides of each step of 120 questions: the level is count / 120 + 1, so 119
// gives 1, 120 gives 2 and 5000 gives 41 + 1 = 42. From level 4 on the operands are 1 to 9 again,
// while the level keeps rising.
INSTANTIATE_TEST_SUITE_P(Boundaries, QuestionLevels,
                         ::testing::Values(LevelCase{0, 1, 1, 9}, LevelCase{119, 1, 1, 9}, LevelCase{120, 2, 10, 98},
                                           LevelCase{239, 2, 10, 98}, LevelCase{240, 3, 100, 998},
                                           LevelCase{359, 3, 100, 998}, LevelCase{360, 4, 1, 9},
                                           LevelCase{5000, 42, 1, 9}));

// The expected fraction of each operation at a given count; the four add up to 1.
struct ShareCase {
    int count;
    double plus, minus, times, divide;
};

class OperationShares : public QuestionGenerator, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(OperationShares, OperationsComeInTheirShares) {
    const ShareCase c = GetParam();
    const int n = 40000;
    std::map<int, int> seen;
    for (int i = 0; i < n; ++i) ++seen[At(c.count, 2).type];
    const double expected[] = {c.plus, c.minus, c.times, c.divide};
    // A share of 0 must be met exactly, with not a single such question. For the others 0.015 is
    // wide: with 40000 draws the standard deviation of a share of one half is about 0.0025.
    for (int type = 1; type <= 4; ++type) {
        double share = static_cast<double>(seen[type]) / n;
        if (expected[type - 1] == 0) EXPECT_EQ(seen[type], 0) << "type " << type;
        else EXPECT_NEAR(share, expected[type - 1], 0.015) << "type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, OperationShares,
                         ::testing::Values(ShareCase{0, 0.5, 0.5, 0, 0}, ShareCase{150, 0.4, 0.4, 0.1, 0.1},
                                           ShareCase{300, 0.4, 0.4, 0.1, 0.1}, ShareCase{400, 0.5, 0.5, 0, 0}));

TEST_F(QuestionGenerator, SubtractionsAreNeverNegativeAndDivisionsAlwaysWhole) {
    int subtractions = 0, divisions = 0;
    // One count from each of the levels 1, 2 and 3.
    for (int count : {0, 130, 250}) {
        for (int i = 0; i < 20000; ++i) {
            QuestionData q = At(count, 2);
            if (q.type == 2) {
                ++subtractions;
                ASSERT_GE(q.num1, q.num2);
                ASSERT_GE(q.result, 0.0f);
            }
            if (q.type == 4) {
                ++divisions;
                ASSERT_EQ(q.num1 % q.num2, 0) << q.num1 << " / " << q.num2;
                const int quotient = q.num1 / q.num2;
                ASSERT_EQ(q.result, static_cast<float>(quotient));
                // A drawn multiple is below 10 times the divisor, a replaced one at most 19 times.
                ASSERT_GE(quotient, 1);
                ASSERT_LE(quotient, 19);
            }
        }
    }
    // Guards against a loop that passes because it saw no such question. The shares predict about
    // 10000 + 8000 + 8000 = 26000 subtractions and 2000 + 2000 = 4000 divisions.
    EXPECT_GT(subtractions, 10000);
    EXPECT_GT(divisions, 2000);
}

TEST_F(QuestionGenerator, JudgementModeProposesWrongResultsAboveTheCorrectOne) {
    const int n = 40000;
    int wrong = 0;
    std::map<int, int> offsets;
    for (int i = 0; i < n; ++i) {
        // The remainder sweeps the counts 0 to 399, so levels 1 to 4 are covered.
        QuestionData q = At(i % 400, 1);
        const float c = Correct(q);
        if (q.right) {
            ASSERT_EQ(q.result, c);
        } else {
            ++wrong;
            const float d = q.result - c;
            // The cast drops any fraction, so this holds only when the offset is a whole number.
            ASSERT_EQ(d, static_cast<float>(static_cast<int>(d)));
            ASSERT_GE(d, 1.0f);
            ASSERT_LE(d, 9.0f);
            ++offsets[static_cast<int>(d)];
        }
    }
    // Four questions in ten propose a wrong result, and the offsets 1 to 9 are equally likely,
    // about one ninth of the wrong ones each.
    EXPECT_NEAR(static_cast<double>(wrong) / n, 0.4, 0.015);
    EXPECT_EQ(offsets.size(), 9u);
    for (auto [d, times] : offsets) EXPECT_NEAR(static_cast<double>(times) / wrong, 1.0 / 9, 0.02) << "offset " << d;
}

TEST_F(QuestionGenerator, KeypadModeIsAlwaysRight) {
    for (int i = 0; i < 20000; ++i) {
        QuestionData q = At(i % 400, 2);
        ASSERT_TRUE(q.right);
        ASSERT_EQ(q.result, Correct(q));
        ASSERT_FALSE(q.done);
    }
}

TEST_F(QuestionGenerator, BothModesDrawTheSameNumberOfTimes) {
    // The wrong-result draw is made in the keypad mode too, so one seed gives the same questions
    // in both modes as long as no wrong result is proposed.
    for (int count : {0, 200, 300}) {
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            engine::Random::InitState(seed);
            QuestionData judged = At(count, 1);
            // The second question shows whether the first used up equally many draws. A wrong
            // proposal takes one more draw for its offset, so the second questions are compared
            // only when the first was right.
            QuestionData next1 = At(count, 1);
            engine::Random::InitState(seed);
            QuestionData typed = At(count, 2);
            QuestionData next2 = At(count, 2);
            EXPECT_EQ(judged.num1, typed.num1);
            EXPECT_EQ(judged.num2, typed.num2);
            EXPECT_EQ(judged.type, typed.type);
            if (judged.right) {
                EXPECT_EQ(next1.num1, next2.num1);
                EXPECT_EQ(next1.num2, next2.num2);
                EXPECT_EQ(next1.type, next2.type);
            }
        }
    }
}

// A seed whose first draws are the selector and the two operands wanted.
std::uint64_t SeedDrawing(bool (*selector)(int), int lo, int hiExclusive, int a, int b) {
    // The draws are made in the generator's own order: selector, first operand, second operand.
    // For one selector value and operands from 10 to 98 a seed fits with a chance of 1 in 10 * 89
    // * 89 = 792100, so the limit of 20 million leaves ample room.
    for (std::uint64_t seed = 0; seed < 20000000; ++seed) {
        engine::Random::InitState(seed);
        if (!selector(engine::Random::Range(0, 10))) continue;
        if (engine::Random::Range(lo, hiExclusive) != a) continue;
        if (engine::Random::Range(lo, hiExclusive) == b) return seed;
    }
    ADD_FAILURE() << "no seed draws " << a << " and " << b;
    return 0;
}

TEST_F(QuestionGenerator, DivisionReplacesADividendThatIsNotAMultiple) {
    auto divide = [](int s) { return s == 0; };
    // 50 is no multiple of 12, so the generator has to draw a factor and build a new dividend.
    std::uint64_t seed = SeedDrawing(divide, 10, 99, 50, 12);
    engine::Random::InitState(seed);
    engine::Random::Range(0, 10);  // the selector and the operands, as drawn
    engine::Random::Range(10, 99);
    engine::Random::Range(10, 99);
    // The fourth draw is the factor, 1 to 19, which puts the new dividend between 12 and 12 * 19 =
    // 228. Seeding again below lets CreateQuestion meet the same four draws.
    const int k = engine::Random::Range(1, 20);
    engine::Random::InitState(seed);
    QuestionData q = At(150, 2);
    EXPECT_EQ(q.type, 4);
    EXPECT_EQ(q.num2, 12);
    EXPECT_EQ(q.num1, 12 * k);
    EXPECT_GE(q.num1, 12);
    EXPECT_LE(q.num1, 228);
    EXPECT_EQ(q.result, static_cast<float>(k));
}

TEST_F(QuestionGenerator, DrawnExamplesComeOutAsExpected) {
    struct Example {
        bool (*selector)(int);
        int count;             // sets the level
        int lo, hiExclusive;   // the level's operand draw
        int a, b;              // drawn operands
        int type, num1, num2;  // the question made of them
        float result;
    };
    // At level 1 the selectors 0 and 6 to 9 mean subtraction, five of ten. Drawing 3 and 7 gives 7
    // - 3 = 4, because the larger operand is moved to the front.
    const Example examples[] = {
        {[](int s) { return s == 0; }, 150, 10, 99, 48, 12, 4, 48, 12, 4.0f},           // a multiple stays
        {[](int s) { return s >= 6 || s == 0; }, 0, 1, 10, 3, 7, 2, 7, 3, 4.0f},        // swapped
        {[](int s) { return s >= 6 || s == 0; }, 0, 1, 10, 5, 5, 2, 5, 5, 0.0f},         // equal operands
    };
    for (const Example& e : examples) {
        // SeedDrawing has already used up the draws of the seed it returns, so the generator is
        // seeded once more.
        engine::Random::InitState(SeedDrawing(e.selector, e.lo, e.hiExclusive, e.a, e.b));
        QuestionData q = At(e.count, 2);
        EXPECT_EQ(q.type, e.type) << e.a << "," << e.b;
        EXPECT_EQ(q.num1, e.num1) << e.a << "," << e.b;
        EXPECT_EQ(q.num2, e.num2) << e.a << "," << e.b;
        EXPECT_EQ(q.result, e.result) << e.a << "," << e.b;
    }
}

// The generator alone, fed a script of draws: each draw must be asked for in this order and
// with this range, and the script must be used up.
struct Draw {
    // Both bounds are inclusive here, unlike Random::Range, whose upper bound is left out: {0, 9}
    // stands for Range(0, 10).
    int from, to, value;
};

struct ScriptedCase {
    const char* what;
    int count, gametype;
    std::vector<Draw> draws;
    QuestionData expected;
};

TEST(GenerateQuestion, MakesTheQuestionOfItsDrawsInTheirOrder) {
    // A script reads selector, two operands, a factor if a dividend must be replaced, the
    // right-or-wrong draw, and an offset if a wrong result is proposed. In the judgement case 4 +
    // 5 = 9, the draw 6 means wrong and the offset 3 makes it 12. In the division case 50 is
    // replaced by 7 * 12 = 84.
    const ScriptedCase cases[] = {
        {"level 1 subtraction swaps", 0, 2, {{0, 9, 7}, {1, 9, 3}, {1, 9, 7}, {0, 9, 2}}, {7, 3, 4.0f, true, 2}},
        {"judgement proposes too high", 119, 1, {{0, 9, 5}, {1, 9, 4}, {1, 9, 5}, {0, 9, 6}, {1, 9, 3}},
         {4, 5, 12.0f, false, 1}},
        {"keypad ignores a wrong draw", 1, 2, {{0, 9, 1}, {1, 9, 4}, {1, 9, 5}, {0, 9, 9}}, {4, 5, 9.0f, true, 1}},
        {"division replaces the dividend", 150, 2, {{0, 9, 0}, {10, 98, 50}, {10, 98, 12}, {1, 19, 7}, {0, 9, 0}},
         {84, 12, 7.0f, true, 4}},
        {"division keeps a multiple", 239, 1, {{0, 9, 0}, {10, 98, 48}, {10, 98, 12}, {0, 9, 3}}, {48, 12, 4.0f, true, 4}},
        {"level 3 multiplication", 240, 2, {{0, 9, 9}, {100, 998, 100}, {100, 998, 998}, {0, 9, 0}},
         {100, 998, 99800.0f, true, 3}},
        {"level 4 is level 1 again", 360, 2, {{0, 9, 9}, {1, 9, 2}, {1, 9, 8}, {0, 9, 0}}, {8, 2, 6.0f, true, 2}},
    };
    for (const ScriptedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t next = 0;
        auto draw = [&](int from, int to) {
            // Past the end of the script the lower bound is returned, so the generator can finish
            // and the test reports the extra draw without reading beyond the vector.
            if (next == c.draws.size()) {
                ADD_FAILURE() << "draw " << next << " is one too many";
                return from;
            }
            const Draw& d = c.draws[next++];
            EXPECT_EQ(from, d.from) << "draw " << next - 1;
            EXPECT_EQ(to, d.to) << "draw " << next - 1;
            return d.value;
        };
        QuestionData q = game::GenerateQuestion(c.count, c.gametype, draw);
        // Catches the opposite mistake, a generator that asks for fewer draws than the script
        // holds.
        EXPECT_EQ(next, c.draws.size());
        EXPECT_EQ(q.num1, c.expected.num1);
        EXPECT_EQ(q.num2, c.expected.num2);
        EXPECT_EQ(q.result, c.expected.result);
        EXPECT_EQ(q.right, c.expected.right);
        EXPECT_EQ(q.type, c.expected.type);
        EXPECT_FALSE(q.done);
    }
}

}  // namespace
