#include "services/overlays/game_debug.h"

#include "engine/input.h"
#include "engine/time.h"
#include "engine/world.h"

namespace services {

void GameDebug::Update() {
    const engine::Input& input = engine::World::Current().input();
    // Straight to the engine: a debugging stop must not be clamped like the game's own scales.
    if (input.GetKeyDown("P")) engine::Time::SetTimeScale(0.0f);
    if (input.GetKeyDown("Y")) engine::Time::SetTimeScale(1.0f);
    if (input.GetKeyDown("S")) engine::Time::SetTimeScale(0.3f);
}

}  // namespace services
