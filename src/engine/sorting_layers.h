#pragma once
// The project's sorting layers, in drawing order: a renderer of a later layer draws over one of
// an earlier layer, whatever their orders within the layer.
#include <span>
#include <string_view>

namespace engine {

inline constexpr std::string_view kSortingLayers[] = {"Default",   "UI",        "Camera",    "Scene",     "Particle1",
                                                      "Particle2", "Particle3", "Particle4", "Particle5", "Particle6",
                                                      "Particle7", "Particle8", "Particle9"};

// The layer's place in the drawing order; an unknown name draws as "Default" (0).
int SortingLayerIndex(std::string_view name);

}  // namespace engine
