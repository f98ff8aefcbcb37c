/*
 * Builds one question from a count, a game type and a random source. The count gives the level,
 * the level gives the operand range and the mix of operations, and a Create function then adjusts
 * the operands and has Propose set the result. There is no state, so the same draws give the same
 * question; adding or reordering a draw changes every question that follows from a seeded source.
 */
#include "game/question_generator.h"

#include <utility>

#include "helpers/text_format.h"

namespace game {
namespace {

constexpr int kQuestionsPerLevel = 120;

struct OperandRange {
    int from, to;
};

// Level 1 and every level from 4 up share the single-digit range. No range includes 0, which the
// division relies on.
OperandRange RangeOf(int level) {
    if (level == 2) return {10, 98};
    if (level == 3) return {100, 998};
    return {1, 9};
}

// Every operation draws w; only the judgement mode acts on it, with a result 1 to 9 too high.
void Propose(QuestionData& q, float correct, int gametype, const RandomSource& draw) {
    int w = draw(0, 9);
    if (gametype == 1 && w >= 6) {
        // With a correct result of 12, w = 7 and a second draw of 3, the question shows 15 and is
        // marked wrong.
        q.result = correct + static_cast<float>(draw(1, 9));
        q.right = false;
    } else {
        q.result = correct;
        q.right = true;
    }
}

void Createjiafa(QuestionData& q, int gametype, const RandomSource& draw) {
    q.type = 1;
    Propose(q, CorrectResult(q), gametype, draw);
}

void Createjianfa(QuestionData& q, int gametype, const RandomSource& draw) {
    q.type = 2;
    // Larger operand first, so the difference is never negative: 3 and 8 become 8 - 3. This must
    // precede CorrectResult.
    if (q.num1 < q.num2) std::swap(q.num1, q.num2);
    Propose(q, CorrectResult(q), gametype, draw);
}

void CreateChengfa(QuestionData& q, int gametype, const RandomSource& draw) {
    q.type = 3;
    Propose(q, CorrectResult(q), gametype, draw);
}

void CreateChufa(QuestionData& q, int gametype, const RandomSource& draw) {
    q.type = 4;
    // Makes the quotient whole: 50 and 12 leave a remainder, so a draw of 5 turns the dividend
    // into 60. The new dividend may lie outside the level's range.
    if (q.num1 % q.num2 != 0) q.num1 = q.num2 * draw(1, 19);
    Propose(q, CorrectResult(q), gametype, draw);
    q.result = helpers::Round2(q.result);
}

}  // namespace

float CorrectResult(const QuestionData& q) {
    switch (q.type) {
        case 2: return static_cast<float>(q.num1 - q.num2);
        case 3: return static_cast<float>(q.num1 * q.num2);
        case 4: return q.num2 == 0 ? 0.0f : helpers::Round2(static_cast<float>(q.num1) / static_cast<float>(q.num2));
        default: return static_cast<float>(q.num1 + q.num2);
    }
}

int QuestionLevel(int questionCount) { return questionCount / kQuestionsPerLevel + 1; }

QuestionData GenerateQuestion(int questionCount, int gametype, const RandomSource& draw) {
    QuestionData q;
    int s = draw(0, 9);
    int level = QuestionLevel(questionCount);
    OperandRange range = RangeOf(level);
    q.num1 = draw(range.from, range.to);
    q.num2 = draw(range.from, range.to);
    // Of ten selector values, four give plus, four minus, one times (9) and one division (0).
    if (level == 2 || level == 3) {
        if (s >= 1 && s <= 4) Createjiafa(q, gametype, draw);
        else if (s >= 5 && s <= 8) Createjianfa(q, gametype, draw);
        else if (s == 9) CreateChengfa(q, gametype, draw);
        else CreateChufa(q, gametype, draw);
    } else {
        // No times or division here: 1 to 5 give plus, 0 and 6 to 9 minus.
        if (s >= 1 && s <= 5) Createjiafa(q, gametype, draw);
        else Createjianfa(q, gametype, draw);
    }
    q.done = false;
    return q;
}

}  // namespace game
