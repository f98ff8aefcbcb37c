/*
 * Counts Update calls over a window of real time and, once the window is longer than
 * f_UpdateInterval, turns the count into a rate and begins the next window. Start has to run
 * first, since it sets the window's beginning and makes the label.
 */
#include "services/overlays/show_fps.h"

#include "engine/application.h"
#include "engine/engine_ui.h"
#include "engine/time.h"
#include "helpers/text_format.h"
#include "services/overlays/overlay_gui.h"

namespace services {

std::string ShowFPS::LabelText() const { return "FPS:" + helpers::FormatFloat2(f_Fps); }

void ShowFPS::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    f_LastInterval = static_cast<float>(engine::Time::realtimeSinceStartup());
    i_Frames = 0;
    engine::GameObject* canvas = overlay_gui::MakeCanvas(*gameObject(), "ShowFPS");
    label_ = overlay_gui::Label(*canvas, "fps", {0, 100, 200, 200}, 20, true, engine::TextAnchor::MiddleCenter);
    label_->text = LabelText();
}

void ShowFPS::Update() {
    ++i_Frames;
    float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now <= f_LastInterval + f_UpdateInterval) return;
    // Divides by the time that really passed, not by the interval: 21 frames in 0.525 s give 40.
    f_Fps = static_cast<float>(i_Frames) / (now - f_LastInterval);
    i_Frames = 0;
    f_LastInterval = now;
    if (label_) label_->text = LabelText();
}

}  // namespace services
