#pragma once
// The root of the current engine::World's UI: logical width 1080, height from the screen's
// aspect (never below 1920: a screen wider than 9:16 shows the 1080 x 1920 layout centred
// between side bars). It takes pointer events before scene handlers (a pointer that hits nothing of the UI
// is left to them), advances transitions and draws its tree in the draw phase.
#include <memory>

#include "ui/component.h"

namespace ui {

class UIRoot : public UIComponent {
public:
    static constexpr float kDesignWidth = 1080;
    static constexpr float kDesignHeight = 1920;

    // The root of the current World (made on first use, made again for a new World).
    static UIRoot& inst();

    // Screen pixels per logical pixel.
    float contentScale() const { return contentScale_; }
    // Screen pixels of the root's top left corner.
    glm::vec2 screenOffset() const { return offset_; }
    glm::vec2 ScreenToRoot(glm::vec2 screen) const { return (screen - offset_) / contentScale_; }
    // Resizes to a screen of that many pixels (called on screen changes).
    void ApplyScreenSize(int screenWidth, int screenHeight);

    // The topmost shown touchable object at a root point, or null.
    UIObject* HitTestAt(glm::vec2 rootPoint);
    // Pointer input, as the engine hands it out; true when the UI takes it.
    bool HandlePointer(int type, glm::vec2 screen, int pointerId);

    // Draws the tree onto a canvas of the screen's size.
    void DrawTo(engine::Canvas& canvas);

    // The topmost child with that name (pages name their view after the page).
    UIObject* FindPage(std::string_view name) const;

    // Transitions being played in the current World, advanced once per frame.
    static void Track(Transition* transition);
    static void Untrack(Transition* transition);
    static void AdvanceTransitions(float dt);

    const char* typeName() const override { return "root"; }
    UIRoot();
    ~UIRoot() override;

private:
    float contentScale_ = 1;
    glm::vec2 offset_{0.0f};
    engine::Ref<UIObject> pressedTarget_;
    int pressedPointer_ = -1;
};

}  // namespace ui
