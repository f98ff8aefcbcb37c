/*
 * Fits a view to the current screen in Awake, either by stretching its own transform or by
 * resizing its rectangle and scaling its children. Start then records the resulting scale and the
 * screen rectangle in the fields that derived views can read.
 */
#include "frame/view.h"

#include <algorithm>

#include "engine/engine_ui.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/world.h"

namespace frame {

void View::Awake() { AdapteScreen(); }

void View::Start() {
    // Replaces the screen/design ratios left by AdapteScreen with the scale the transform really
    // has.
    m_scale = transform()->localScale();
    const engine::World& world = engine::World::Current();
    m_ViewRect = {0.0f, 0.0f, static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight())};
}

void View::ReadFields(const engine::Fields& fields) {
    BaseUI::ReadFields(fields);
    fields.Get("m_AdaptViewByScale", m_AdaptViewByScale);
}

void View::AdapteScreen() {
    engine::Log::Info("View AdapteScreen");
    // A view always owns a rectangle; one built in code may not have been given one yet.
    m_RectTransform = GetComponent<engine::RectTransform>();
    if (!m_RectTransform) m_RectTransform = gameObject()->AddComponent<engine::RectTransform>();
    m_RectTransform->SetAnchoredPosition({0.0f, 0.0f});

    const engine::World& world = engine::World::Current();
    const float width = static_cast<float>(world.screenWidth());
    const float height = static_cast<float>(world.screenHeight());
    m_scale.x = width / kDesignWidth;
    m_scale.y = height / kDesignHeight;
    if (m_AdaptViewByScale) {
        transform()->SetLocalScale(m_scale);
        return;
    }
    m_RectTransform->SetSize({width, height});
    // The smaller ratio keeps children undistorted: 1080 x 2400 gives min(1, 1.25) = 1. It
    // multiplies their current scale, so a second call would compound.
    const float fit = std::min(m_scale.x, m_scale.y);
    for (engine::Transform* child : transform()->children()) child->SetLocalScale(child->localScale() * fit);
}

}  // namespace frame
