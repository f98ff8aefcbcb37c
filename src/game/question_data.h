#pragma once
// One generated question.
namespace game {

struct QuestionData {
    int num1 = 0;  // the dividend of a division
    int num2 = 0;  // the divisor of a division
    float result = 0.0f;  // shown or expected; in the judgement mode possibly wrong
    bool right = false;   // whether result is the correct result
    int type = 0;         // 1 plus, 2 minus, 3 times, 4 divide
    bool done = false;    // set once the question has been judged
};

}  // namespace game
