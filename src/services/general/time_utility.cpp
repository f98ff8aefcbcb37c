#include "services/general/time_utility.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "helpers/text_format.h"
#include "services/log/log_system.h"

namespace services {

float TimeUtility::InitialFixedTimeStep() {
    static const float initial = engine::Time::fixedDeltaTime();
    return initial;
}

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
    if (paused == m_Paused) return;
    m_Paused = paused;
    if (paused) {
        m_TimeScaleOnPause = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.0f);
    } else {
        engine::Time::SetTimeScale(m_TimeScaleOnPause);
        m_TimeScaleOnPause = 1.0f;
    }
}

}  // namespace services
