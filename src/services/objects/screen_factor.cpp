#include "services/objects/screen_factor.h"

#include "engine/world.h"

namespace services {

void ScreenFactor::Start() {
    const engine::World& world = engine::World::Current();
    float aspect = static_cast<float>(world.screenWidth()) / static_cast<float>(world.screenHeight());
    transform()->SetLocalScale({aspect, 1.0f, 1.0f});
}

}  // namespace services
