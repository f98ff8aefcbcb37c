#pragma once
// Values the hotfix scripts may change; the play pages read them when a question starts.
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
