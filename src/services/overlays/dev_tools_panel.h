#pragma once
// The "DevTools" scene's panel: shows the engine's time scale as the debug keys change it.
#include "engine/object.h"

namespace engine {
class Text;
}

namespace services {

class DevToolsPanel : public engine::Component {
public:
    engine::Ref<engine::Text> scaleText;

    void ReadFields(const engine::Fields& fields) override;
    void Update() override;

private:
    float shown_ = -1.0f;
};

}  // namespace services
