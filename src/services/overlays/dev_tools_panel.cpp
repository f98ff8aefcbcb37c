#include "services/overlays/dev_tools_panel.h"

#include "engine/engine_ui.h"
#include "engine/template.h"
#include "engine/time.h"
#include "helpers/text_format.h"

namespace services {

void DevToolsPanel::ReadFields(const engine::Fields& fields) { fields.GetRef("scaleText", scaleText); }

void DevToolsPanel::Update() {
    float scale = engine::Time::timeScale();
    if (!scaleText || scale == shown_) return;
    shown_ = scale;
    scaleText->text = "Time.timeScale = " + helpers::FormatFloat(scale);
}

}  // namespace services
