/*
 * Reads and sets the clock values held by the current World, which is fetched afresh on each call,
 * so nothing is cached here.
 */
#include "engine/time.h"

#include "engine/world.h"

namespace engine {

static TimeState& T() { return World::Current().time(); }

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() { return T().realtime; }
long Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    // Zero and negative steps are ignored and the previous step stays.
    if (step > 0) T().fixedDeltaTime = step;
}

}  // namespace engine
