#pragma once
// Drawing order groups, and the component that marks an object as belonging to one (it does
// nothing itself: tools and scenes read it).
#include "engine/object.h"

namespace services {

enum class SortLayer {
    Default = 0,
    UI = 1,
    Camera = 2,
    Scene = 3,
    Particle1 = 4,
    Particle2 = 5,
    Particle3 = 6,
    Particle4 = 7,
    Particle5 = 8,
    Particle6 = 9,
    Particle7 = 10,
    Particle8 = 11,
    Particle9 = 12,
};

class RendererSortingLayer : public engine::Component {};

}  // namespace services
