#include "services/general/time_utility.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/world.h"
#include "helpers/text_format.h"
#include "services/log/log_system.h"

namespace services {
namespace {

// The world's: its first fixed step, and the pause with the scale it interrupted.
struct Pause {
    float initialFixedTimeStep = engine::Time::fixedDeltaTime();
    bool paused = false;
    float timeScaleOnPause = 1.0f;
};
Pause& State() { return engine::World::Current().Owned<Pause>(); }

}  // namespace

float TimeUtility::InitialFixedTimeStep() { return State().initialFixedTimeStep; }

bool TimeUtility::Paused() { return State().paused; }

float TimeUtility::TimeScale() { return engine::Time::timeScale(); }

void TimeUtility::SetTimeScale(float value) {
    float initial = InitialFixedTimeStep();
    float scale = ClampTimeScale(value);
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(initial * scale);
}

float TimeUtility::ClampTimeScale(float t) {
    if (t >= m_MinTimeScale && t <= m_MaxTimeScale) return t;
    LogSystem::Logger::Log("Warning: (TimeUtility) TimeScale was clamped to within the supported range (" +
                           helpers::FormatFloat(m_MinTimeScale) + " - " + helpers::FormatFloat(m_MaxTimeScale) + ").");
    return std::clamp(t, m_MinTimeScale, m_MaxTimeScale);
}

float TimeUtility::AdjustedTimeScale() {
    return 1.0f / (engine::Time::timeScale() * (0.02f / engine::Time::fixedDeltaTime()));
}

void TimeUtility::FadeTimeScale(float targetTimeScale, float fadeSpeed) {
    float current = engine::Time::timeScale();
    if (current == targetTimeScale) return;
    float target = ClampTimeScale(targetTimeScale);
    float fraction = std::clamp(engine::Time::deltaTime() * 60.0f * fadeSpeed, 0.0f, 1.0f);
    SetTimeScale(current + (target - current) * fraction);
    if (std::abs(engine::Time::timeScale() - target) < 0.01f) SetTimeScale(target);
}

void TimeUtility::SetPaused(bool paused) {
    Pause& state = State();
    if (paused == state.paused) return;
    state.paused = paused;
    if (paused) {
        state.timeScaleOnPause = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.0f);
    } else {
        engine::Time::SetTimeScale(state.timeScaleOnPause);
        state.timeScaleOnPause = 1.0f;
    }
}

}  // namespace services
