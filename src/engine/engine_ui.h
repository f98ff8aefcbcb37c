#pragma once
// The engine's own screen-space UI: rectangles laid out on screen canvases, with text, images,
// scroll bars, buttons and input fields, and pointer events for scene components.
//
// Positions are screen pixels with the origin at the bottom left and y up: a canvas root sits
// at the centre of the screen, so a RectTransform's world position is its pivot on screen.
// Canvases draw after the UI toolkit and take pointer events after it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/listeners.h"
#include "engine/object.h"

namespace engine {

class Texture;
class Camera;
struct PointerEvent;

// A colour field: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1; unchanged when absent or bad.
void ReadColor(const Fields& fields, const std::string& key, Color& target);

// ---- pointer events ----

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen point, origin at the bottom left
    glm::vec2 delta{0.0f};          // since this pointer's previous event
    glm::vec2 pressPosition{0.0f};
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerPress;   // got the down event
    Ref<GameObject> pointerClick;   // will get the click when released over it
    Ref<GameObject> pointerDrag;    // gets the drag events
    Ref<GameObject> pointerCurrent; // the object under the pointer
};

// Components implement the ones they need. An event goes to the first object, from the one under
// the pointer up through its parents, that has a component implementing it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// ---- layout ----

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The pivot relative to the anchors; follows the transform when code moves it directly.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    // Sets sizeDelta so that the rectangle gets this size with the current anchors.
    void SetSize(glm::vec2 size);
    glm::vec2 size() const;
    // The rectangle in its own space, relative to the pivot.
    Rect rect() const;
    // The bounding box on screen (origin at the bottom left).
    Rect ScreenRect() const;
    bool Contains(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
    RectTransform* parentRect() const;

    void ReadFields(const Fields& fields) override;

private:
    friend class UICanvas;
    friend class LayoutRebuilder;
    glm::vec2 AnchorReference() const;
    void Sync() const;  // adopts a direct move of the transform, then places it from the anchors
    mutable glm::vec2 anchored_{0.0f};
    mutable glm::vec2 placed_{0.0f};  // the local position it placed last
};

// Rectangles are laid out when read; this places a whole subtree from its anchors at once.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

// Screen points and rectangles. Every canvas here is screen-space, so no camera takes part
// in the conversions; the camera arguments stand where a world-space canvas would need one.
class RectTransformUtility {
public:
    // The screen point in the rectangle's own space (relative to its pivot); false when the
    // rectangle cannot map it (no rectangle, or a zero scale).
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                  glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, glm::vec2 screenPoint, const Camera* cam);
};

// The root of a screen-space UI tree: fills the screen; its subtree draws in hierarchy order.
class UICanvas : public Component {
public:
    int sortingOrder = 0;         // higher draws on top
    float referenceWidth = 0.0f;  // when set, the tree is laid out for this width and scaled
    // When set as well, the tree keeps all of referenceWidth x referenceHeight on screen (a wider
    // screen scales it by its height), as the UI toolkit lays out its pages.
    float referenceHeight = 0.0f;

    float scaleFactor() const;
    static std::vector<UICanvas*> All();  // in drawing order
    // Lays out the tree for the current screen.
    void Refresh();

    void ReadFields(const Fields& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int screenListener_ = 0;
};

// Something drawn on a rectangle; with raycastTarget it catches the pointer.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    // dst is in drawing-surface pixels (origin at the top left); scale is the canvas scale.
    virtual void Draw(Canvas& canvas, const Rect& dst, float scale) = 0;
    void ReadFields(const Fields& fields) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    void Draw(Canvas& canvas, const Rect& dst, float scale) override;
    void ReadFields(const Fields& fields) override;
};

class Image : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // drawn instead of the colour when set
    void Draw(Canvas& canvas, const Rect& dst, float scale) override;
    void ReadFields(const Fields& fields) override;
};

// A bar whose handle covers size (0..1) of its length, placed at value (0..1).
class ScrollBar : public Graphic {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float size = 0.2f;
    float value = 0.0f;
    Direction direction = Direction::LeftToRight;
    Color handleColor = Color::Hex(0xC8C8C8);
    void SetSize(float s);
    void SetValue(float v);
    // The handle on screen for a bar on dst.
    Rect HandleRect(const Rect& dst) const;
    void Draw(Canvas& canvas, const Rect& dst, float scale) override;
    void ReadFields(const Fields& fields) override;
};

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    Listeners<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    void ReadFields(const Fields& fields) override;
};

// A one-line text box: a click focuses it, keys edit it, Return (or a press elsewhere) ends the
// edit and calls onEndEdit; Escape ends it with the text it had before.
class InputField : public Graphic, public IPointerClickHandler {
public:
    std::string text;
    std::string placeholder;
    int fontSize = 14;
    Color textColor = Color::Hex(0x323232);
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    Listeners<const std::string&> onValueChanged;
    Listeners<const std::string&> onEndEdit;

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // A key while focused; true when it was used.
    bool HandleKey(const std::string& key);
    // Typed text while focused: appended up to the limit.
    void InsertText(const std::string& typed);
    // The key names that type one character ("A", "7", "Space").
    static bool TypesCharacter(const std::string& key);

    void SetText(const std::string& value);
    void OnPointerClick(PointerEventData& e) override;
    void Draw(Canvas& canvas, const Rect& dst, float scale) override;
    void ReadFields(const Fields& fields) override;
    void OnDisable() override;

private:
    std::string before_;  // the text when the edit began
};

// What the engine UI does with the input of one world: the pointer's path through the canvases
// and the keys for the focused input field. Made when the first canvas is enabled.
class EventSystem : public Component {
public:
    static constexpr const char* kObjectName = "EventSystem";
    static constexpr int kInputOrder = 100;  // after the UI toolkit
    static constexpr int kDrawOrder = 100;   // over the UI toolkit
    static constexpr float kDragThreshold = 10.0f;

    static EventSystem* current();
    // The topmost pointer target at a screen point, or null.
    GameObject* RaycastAt(glm::vec2 screenPoint) const;
    InputField* focused() const { return focused_.get(); }
    void SetFocus(InputField* field);

    void Awake() override;
    void OnDestroy() override;

private:
    bool OnPointer(const PointerEvent& e);
    void Draw();
    std::map<int, PointerEventData> pointers_;
    Ref<InputField> focused_;
    int pointerHandler_ = 0;
    int keyHandler_ = 0;
    int textHandler_ = 0;
    int drawHook_ = 0;
};

}  // namespace engine
