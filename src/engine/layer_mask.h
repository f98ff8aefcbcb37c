#pragma once
// Named layers 0..31 for physics and drawing. The engine's own are "Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4 and "UI" 5; a project names more in the built-in resource
// "ProjectSettings/Layers" ({"8": "player", ...}), read at the first look-up.
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Forgets the project's names, so that the next look-up reads them again (tests).
    static void Reload();
};

}  // namespace engine
