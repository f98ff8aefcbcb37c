#include "content/hotfix_settings.h"

#include <cmath>

#include "game/game_data.h"

namespace content {
namespace {

constexpr float kDefaults[] = {3.0f, 5.0f};

// The play pages read their countdowns from the progress store's run fields.
float& Seconds(QuizMode mode) {
    auto& data = game::GameData::Instance();
    return mode == QuizMode::Judgement ? data.m_QuestionTime : data.m_Mode2_QuestionTime;
}

}  // namespace

float HotfixSettings::SecondsPerQuestion(QuizMode mode) { return Seconds(mode); }

bool HotfixSettings::SetSecondsPerQuestion(QuizMode mode, float value) {
    if (!std::isfinite(value) || value < 0.5f || value > 600.0f) return false;
    Seconds(mode) = value;
    return true;
}

void HotfixSettings::Reset() {
    Seconds(QuizMode::Judgement) = kDefaults[0];
    Seconds(QuizMode::Keypad) = kDefaults[1];
}

}  // namespace content
