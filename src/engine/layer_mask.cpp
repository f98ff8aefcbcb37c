/*
 * Translates between layer numbers and names through a table of 32 strings kept by the current
 * world. The first look-up fills it with the engine's names plus the project's, and later ones
 * reuse it until Reload drops it. An empty string marks an unnamed layer.
 */
#include "engine/layer_mask.h"

#include <array>
#include <charconv>
#include <optional>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr const char* kProjectLayers = "ProjectSettings/Layers";
constexpr int kFirstProjectLayer = 6;  // below are the engine's own

using Names = std::array<std::string, LayerMask::kLayerCount>;

Names Read() {
    Names names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    if (!Resources::Exists(kProjectLayers)) return names;
    std::optional<nlohmann::json> doc = Resources::LoadJson(kProjectLayers);
    if (!doc || !doc->is_object()) {
        Log::Error(std::string(kProjectLayers) + ": not an object of layer numbers and names; only the engine's layers are known");
        return names;
    }
    for (auto& [key, value] : doc->items()) {
        int layer = -1;
        // from_chars stops at the first character that is no digit, so end must reach the key's
        // end: "8x" yields 8 but is left out.
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
        if (ec != std::errc() || end != key.data() + key.size() || layer < kFirstProjectLayer || layer >= LayerMask::kLayerCount || !value.is_string() ||
            value.get<std::string>().empty()) {
            Log::Error(std::string(kProjectLayers) + ": layer \"" + key + "\" is left out (numbers " +
                       std::to_string(kFirstProjectLayer) + " to 31 take a name)");
            continue;
        }
        names[layer] = value.get<std::string>();
    }
    return names;
}

struct LayerNames {
    std::optional<Names> names;
};
std::optional<Names>& Loaded() { return World::Current().Owned<LayerNames>().names; }

const Names& Current() {
    // A table from a failed read is kept too, so its error is not logged again at each look-up.
    if (!Loaded()) Loaded() = Read();
    return *Loaded();
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const Names& names = Current();
    // The lowest number wins when two layers share a name; skipping empty entries keeps "" from
    // matching unnamed layer 3.
    for (int i = 0; i < kLayerCount; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Current()[layer];
}

void LayerMask::Reload() { Loaded().reset(); }

}  // namespace engine
