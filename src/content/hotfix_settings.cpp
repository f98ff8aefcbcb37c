/*
 * Reaches each mode's countdown through a pointer, so reads, changes and resets act on the local
 * values first and on the bound fields after binding.
 */
#include "content/hotfix_settings.h"

#include <cmath>

namespace content {
namespace {

constexpr float kDefaults[] = {3.0f, 5.0f};

float g_unbound[] = {kDefaults[0], kDefaults[1]};
float* g_home[] = {&g_unbound[0], &g_unbound[1]};

float& Seconds(QuizMode mode) { return *g_home[mode == QuizMode::Judgement ? 0 : 1]; }

}  // namespace

float HotfixSettings::SecondsPerQuestion(QuizMode mode) { return Seconds(mode); }

bool HotfixSettings::SetSecondsPerQuestion(QuizMode mode, float value) {
    // NaN would slip through both range comparisons, hence the finiteness test.
    if (!std::isfinite(value) || value < 0.5f || value > 600.0f) return false;
    Seconds(mode) = value;
    return true;
}

// Current values are copied before the pointers move; both fields must outlive every later access.
void HotfixSettings::BindCountdowns(float* judgement, float* keypad) {
    *judgement = *g_home[0];
    *keypad = *g_home[1];
    g_home[0] = judgement;
    g_home[1] = keypad;
}

void HotfixSettings::Reset() {
    Seconds(QuizMode::Judgement) = kDefaults[0];
    Seconds(QuizMode::Keypad) = kDefaults[1];
}

}  // namespace content
