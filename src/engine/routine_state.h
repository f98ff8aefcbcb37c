#pragma once
// Scheduler bookkeeping of one started routine (internal to the engine).
#include <memory>

#include "engine/routine.h"

namespace engine {

struct Lifeline;

struct RoutineState {
    Routine::Handle handle{};
    const Component* owner = nullptr;
    std::shared_ptr<Lifeline> ownerLife;  // empty for detached routines
    Wait wait;
    long suspendFrame = 0;
    double target = 0.0;
    bool running = false;   // inside resume()
    bool stopped = false;
    bool finished = false;

    bool OwnerAlive() const;
    void Finish();
};

}  // namespace engine
