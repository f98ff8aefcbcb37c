#pragma once
// Caps the frame rate at 40 and shows the measured frames per second, twice a second.
#include "engine/object.h"

namespace engine {
class Text;
}

namespace services {

class ShowFPS : public engine::Component {
public:
    static constexpr int kTargetFrameRate = 40;

    float f_UpdateInterval = 0.5f;
    float f_LastInterval = 0.0f;
    int i_Frames = 0;
    float f_Fps = 0.0f;

    // The label's text, "FPS:" and the rate with two decimals.
    std::string LabelText() const;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> label_;
};

}  // namespace services
