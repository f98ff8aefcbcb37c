#include "scene/register_components.h"

#include "engine/template.h"
#include "scene/bezier_move.h"
#include "scene/effect_show.h"
#include "scene/game_camera.h"
#include "scene/joystick.h"
#include "scene/motion_demo.h"
#include "scene/scale_change.h"
#include "scene/turn_around.h"

namespace scene {

void RegisterComponents() {
    engine::ComponentRegistry::Register<GameCamera>("GameCamera");
    engine::ComponentRegistry::Register<Joystick>("Joystick");
    engine::ComponentRegistry::Register<BezierMoveTwoPoint>("BezierMoveTwoPoint");
    engine::ComponentRegistry::Register<BezierMoveThreePoint>("BezierMoveThreePoint");
    engine::ComponentRegistry::Register<BezierMoveFourPoint>("BezierMoveFourPoint");
    engine::ComponentRegistry::Register<ScaleChange>("ScaleChange");
    engine::ComponentRegistry::Register<TurnAround>("TurnAround");
    engine::ComponentRegistry::Register<EffectShow>("EffectShow");
    engine::ComponentRegistry::Register<MotionDemo>("MotionDemo");
}

}  // namespace scene
