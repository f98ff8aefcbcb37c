#include "content/hotfix_settings.h"

#include <cmath>

namespace content {
namespace {

constexpr float kDefaults[] = {3.0f, 5.0f};
float seconds[] = {kDefaults[0], kDefaults[1]};

}  // namespace

float HotfixSettings::SecondsPerQuestion(QuizMode mode) { return seconds[static_cast<int>(mode)]; }

bool HotfixSettings::SetSecondsPerQuestion(QuizMode mode, float value) {
    if (!std::isfinite(value) || value < 0.5f || value > 600.0f) return false;
    seconds[static_cast<int>(mode)] = value;
    return true;
}

void HotfixSettings::Reset() {
    seconds[0] = kDefaults[0];
    seconds[1] = kDefaults[1];
}

}  // namespace content
