#pragma once
// What the UI keeps per engine::World (owned by it): the root, the timers, the playing transitions and the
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
};

// The stage of the current World, made (with its hooks) when there is none yet.
Stage& CurrentStage();
// The stage of the current World, or null when it has not been made.
Stage* ExistingStage();

}  // namespace ui
