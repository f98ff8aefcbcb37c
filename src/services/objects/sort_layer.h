#pragma once
// Drawing order groups by number, as the engine's sorting layers are listed (the names there),
// and the component that marks an object as belonging to one (it does nothing itself: tools
// and scenes read it).
#include <iterator>
#include <string_view>

#include "engine/object.h"
#include "engine/sorting_layers.h"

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
static_assert(static_cast<std::size_t>(SortLayer::Particle9) + 1 == std::size(engine::kSortingLayers),
              "one number for each of the engine's sorting layers");

// The sorting layer's name, as renderers' sortingLayerName holds it.
inline std::string_view SortLayerName(SortLayer layer) {
    return engine::kSortingLayers[static_cast<std::size_t>(layer)];
}

class RendererSortingLayer : public engine::Component {};

}  // namespace services
