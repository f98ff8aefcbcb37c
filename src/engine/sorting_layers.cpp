/*
 * Turns a layer name into its index in kSortingLayers by linear search: "UI" gives 1, "Particle9"
 * 12.
 */
#include "engine/sorting_layers.h"

#include <algorithm>
#include <iterator>

namespace engine {

int SortingLayerIndex(std::string_view name) {
    auto it = std::find(std::begin(kSortingLayers), std::end(kSortingLayers), name);
    return it == std::end(kSortingLayers) ? 0 : static_cast<int>(it - std::begin(kSortingLayers));
}

}  // namespace engine
