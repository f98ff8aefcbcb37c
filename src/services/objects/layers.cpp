#include "services/objects/layers.h"

#include "engine/layer_mask.h"
#include "engine/world.h"

namespace services {
namespace {

struct Numbers {
    int enemy = engine::LayerMask::NameToLayer(Layers::enemy);
    int player = engine::LayerMask::NameToLayer(Layers::player);
    int bomb = engine::LayerMask::NameToLayer(Layers::bomb);
    int weapon = engine::LayerMask::NameToLayer(Layers::weapon);
};

const Numbers& Read() { return engine::World::Current().Owned<Numbers>(); }

std::uint32_t Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

}  // namespace

int Layers::Enemy() { return Read().enemy; }
int Layers::Player() { return Read().player; }
int Layers::Bomb() { return Read().bomb; }
int Layers::Weapon() { return Read().weapon; }

std::int32_t Layers::Mask::RoleBlockers() { return static_cast<std::int32_t>(Bit(Enemy()) | Bit(Player())); }

}  // namespace services
