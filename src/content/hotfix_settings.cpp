#include "content/hotfix_settings.h"

#include <cmath>

#include "engine/world.h"

namespace content {
namespace {

constexpr float kDefaults[] = {3.0f, 5.0f};

// The world's: the fields a progress store binds go with it.
struct Countdowns {
    float unbound[2] = {kDefaults[0], kDefaults[1]};
    float* home[2] = {&unbound[0], &unbound[1]};
};
float** Home() { return engine::World::Current().Owned<Countdowns>().home; }

float& Seconds(QuizMode mode) { return *Home()[mode == QuizMode::Judgement ? 0 : 1]; }

}  // namespace

float HotfixSettings::SecondsPerQuestion(QuizMode mode) { return Seconds(mode); }

bool HotfixSettings::SetSecondsPerQuestion(QuizMode mode, float value) {
    // NaN would slip through both range comparisons, hence the finiteness test.
    if (!std::isfinite(value) || value < 0.5f || value > 600.0f) return false;
    Seconds(mode) = value;
    return true;
}

void HotfixSettings::BindCountdowns(float* judgement, float* keypad) {
    float** home = Home();
    *judgement = *home[0];
    *keypad = *home[1];
    home[0] = judgement;
    home[1] = keypad;
}

void HotfixSettings::Reset() {
    Seconds(QuizMode::Judgement) = kDefaults[0];
    Seconds(QuizMode::Keypad) = kDefaults[1];
}

}  // namespace content
