#pragma once
// Game time, as the frame loop sees it.
namespace engine {

class Time {
public:
    static float deltaTime();           // scaled frame time
    static float unscaledDeltaTime();
    static double time();               // scaled time since start-up
    static double unscaledTime();
    static double realtimeSinceStartup();
    static long frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
};

}  // namespace engine
