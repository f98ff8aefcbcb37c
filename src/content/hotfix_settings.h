#pragma once
// Values the hotfix scripts may change: the countdown of each mode. The progress store, which
// the play pages read when a question starts, binds its own fields here; until then the values
// are kept here and carried over when it binds.
namespace content {

enum class QuizMode { Judgement, Keypad };

class HotfixSettings {
public:
    // Seconds on the countdown of each question: 3 (judgement) and 5 (keypad) unless changed.
    static float SecondsPerQuestion(QuizMode mode);
    // Accepts 0.5 to 600 seconds; false (value kept) otherwise.
    static bool SetSecondsPerQuestion(QuizMode mode, float seconds);
    static void Reset();
    // Makes the two fields the countdowns' home from now on; they take the current values.
    static void BindCountdowns(float* judgement, float* keypad);
};

}  // namespace content
