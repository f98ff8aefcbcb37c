/*
 * Builds overlay objects in two steps: a canvas under the owner's object, then children hung from
 * the canvas's top left corner. Label and TextField both go through MakeRect, so the change from a
 * y counted downward to the UI's upward y is made in one place.
 */
#include "services/overlays/overlay_gui.h"

namespace services::overlay_gui {
namespace {

constexpr int kOverlayOrder = 1000;  // above every scene canvas
constexpr int kFieldFontSize = 14;

}  // namespace

engine::GameObject* MakeCanvas(engine::GameObject& owner, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, owner.transform());
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::UICanvas>()->sortingOrder = kOverlayOrder;
    return go;
}

engine::GameObject* MakeRect(engine::GameObject& canvas, const std::string& name, const engine::Rect& r) {
    engine::GameObject* go = engine::GameObject::Create(name, canvas.transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // Anchors and pivot share the top left corner, so the anchored position is the plain offset
    // between the two corners. Upward is positive there: a rectangle at y 100 is placed at -100.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f, 1.0f);
    rt->sizeDelta = {r.w, r.h};
    rt->SetAnchoredPosition({r.x, -r.y});
    return go;
}

engine::Text* Label(engine::GameObject& canvas, const std::string& name, const engine::Rect& r, int fontSize, bool bold,
                    engine::TextAnchor alignment) {
    auto* text = MakeRect(canvas, name, r)->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->bold = bold;
    text->alignment = alignment;
    // A label takes no pointer hits, so controls beneath it stay usable.
    text->raycastTarget = false;
    return text;
}

engine::InputField* TextField(engine::GameObject& canvas, const std::string& name, const engine::Rect& r) {
    auto* field = MakeRect(canvas, name, r)->AddComponent<engine::InputField>();
    field->fontSize = kFieldFontSize;
    field->interactable = false;
    field->color = engine::Color::Hex(0x1E293B, 230);
    field->textColor = engine::Color::Hex(0xF8FAFC);
    return field;
}

}  // namespace services::overlay_gui
