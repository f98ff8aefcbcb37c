#pragma once
// What the UI keeps per engine::World: the root, the timers, the playing transitions and the
// frame hooks that drive them. Private to the toolkit.
#include <memory>
#include <vector>

#include "ui/root.h"
#include "ui/timers.h"

namespace ui {

struct Stage {
    std::shared_ptr<UIRoot> root;
    Timers timers;
    std::vector<Transition*> playing;
    std::weak_ptr<int> worldToken;  // expires with the World the stage belongs to
    const void* world = nullptr;
};

// The stage of the current World, made (with its hooks) when there is none yet.
Stage& CurrentStage();
// The stage of the current World, or null when it has not been made.
Stage* ExistingStage();

}  // namespace ui
