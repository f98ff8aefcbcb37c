#pragma once
// The questions of a run as a pure function of how many questions it has shown, the game type
// and a source of random numbers; GameMgr::CreateQuestion feeds it the engine's generator.
#include <functional>

#include "game/question_data.h"

namespace game {

// A uniform whole number from `from` to `to`, both included.
using RandomSource = std::function<int(int from, int to)>;

// The right result of q's operation on its operands (a quotient to two decimals; 0 for a
// division by 0, which the generator never makes).
float CorrectResult(const QuestionData& q);

// 1 for counts 0 to 119, 2 from 120, 3 from 240, and one more every 120 questions after.
int QuestionLevel(int questionCount);

// Draws, in this order: the operation selector, both operands, the operation's own draws.
// gametype 1 (judgement) proposes a wrong result four draws in ten; 2 (keypad) never does.
QuestionData GenerateQuestion(int questionCount, int gametype, const RandomSource& draw);

}  // namespace game
