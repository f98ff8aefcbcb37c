#pragma once
// Values the hotfix scripts may change: the countdown of each mode, kept in the progress
// store where the play pages read it when a question starts.
namespace content {

enum class QuizMode { Judgement, Keypad };

class HotfixSettings {
public:
    // Seconds on the countdown of each question: 3 (judgement) and 5 (keypad) unless changed.
    static float SecondsPerQuestion(QuizMode mode);
    // Accepts 0.5 to 600 seconds; false (value kept) otherwise.
    static bool SetSecondsPerQuestion(QuizMode mode, float seconds);
    static void Reset();
};

}  // namespace content
