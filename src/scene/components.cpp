#include "scene/components.h"

#include "engine/template.h"
#include "scene/game_camera.h"
#include "scene/joystick.h"

namespace scene {

void RegisterComponents() {
    engine::ComponentRegistry::Register<GameCamera>("GameCamera");
    engine::ComponentRegistry::Register<Joystick>("Joystick");
}

}  // namespace scene
