#pragma once
// The game's time scale kept within 0.1..1 (physics steps scaled with it), fades between
// scales and a pause that gives back the scale it interrupted.
namespace services {

class TimeUtility {
public:
    static float TimeScale();
    // Clamps, then scales the fixed step from the one the engine had at first use.
    static void SetTimeScale(float value);
    // t within the supported range, with a log line when it had to be limited.
    static float ClampTimeScale(float t);
    // 1 / (time scale x (0.02 / fixed step)).
    static float AdjustedTimeScale();
    // One frame's step of a fade towards the target; call once per frame.
    static void FadeTimeScale(float targetTimeScale, float fadeSpeed);
    static bool Paused();
    // Pausing stops time and remembers the scale; resuming gives it back.
    static void SetPaused(bool paused);
    static float InitialFixedTimeStep();

private:
    static constexpr float m_MinTimeScale = 0.1f;
    static constexpr float m_MaxTimeScale = 1.0f;
};

}  // namespace services
