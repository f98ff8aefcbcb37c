#pragma once
// UI objects: the node every toolkit element derives from. Positions are in the parent's
// logical pixels (the root is 1080 wide); scale applies around the object's centre.
#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/listeners.h"

namespace ui {

class UIObject;
class UIComponent;
class TextField;
class Button;
class ProgressBar;
class List;
class Loader;
class Image;
class Graph;

struct EventContext {
    UIObject* sender = nullptr;     // the object whose listener runs (the list, for item clicks)
    UIObject* initiator = nullptr;  // the object the pointer hit, or the one clicked in code
    UIObject* item = nullptr;       // for list item clicks: the clicked item
    glm::vec2 position{0.0f};       // logical root coordinates of the tap
};

// Size: this object's size follows the target's (the difference at the time of adding is kept).
// The others keep this object's edge or centre at the same distance from the target's (used for
// children that stick to their parent's bottom or centre when the parent is resized).
enum class RelationType { Size, Width, Height, CenterCenter, MiddleMiddle, RightRight, BottomBottom };

// Maps an object's local coordinates to screen (or root) coordinates: origin + scale * p.
struct Xform {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 Map(glm::vec2 p) const { return origin + scale * p; }
    glm::vec2 Unmap(glm::vec2 p) const { return (p - origin) / scale; }
};

struct DrawContext {
    engine::Canvas& canvas;
    Xform xform;  // local -> screen pixels
    float alpha = 1.0f;
    // The screen rectangle of a local one.
    engine::Rect ToScreen(float x, float y, float w, float h) const {
        glm::vec2 a = xform.Map({x, y}), b = xform.Map({x + w, y + h});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    float ScaleY(float v) const { return v * xform.scale.y; }
};

class UIObject : public engine::Object, public std::enable_shared_from_this<UIObject> {
public:
    UIObject();
    ~UIObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    float x() const { return x_; }
    float y() const { return y_; }
    void SetPosition(float x, float y);
    float width() const { return width_; }
    float height() const { return height_; }
    void SetSize(float width, float height);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void SetScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }

    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool touchable() const { return touchable_; }
    void SetTouchable(bool touchable) { touchable_ = touchable; }
    // Shown at all: visible and on a page of its controller (when a controller decides it).
    bool shown() const { return visible_ && gearVisible_; }
    void SetGearVisible(bool v) { gearVisible_ = v; }

    UIComponent* parent() const { return parent_; }
    // Dotted path from the outermost ancestor ("MainMenu.btn_sound").
    std::string path() const;

    // Click handlers run in the order they were added; ids start at 1.
    int AddClickListener(std::function<void(EventContext&)> listener);
    void RemoveClickListener(int id);
    void ClearClickListeners();
    // Runs the click handlers as a tap on this object would (the tap bubbles to its ancestors).
    void Click();
    void DispatchClick(EventContext& context);

    // Text of text fields, titles of buttons and labels; empty for objects without one.
    virtual std::string text() const { return {}; }
    virtual void SetText(const std::string&) {}
    // Icon url of loaders and buttons with an "icon" loader; empty otherwise.
    virtual std::string icon() const { return {}; }
    virtual void SetIcon(const std::string&) {}

    // Typed views: null when the object is of another type.
    virtual UIComponent* AsComponent() { return nullptr; }
    virtual TextField* AsTextField() { return nullptr; }
    virtual Button* AsButton() { return nullptr; }
    virtual ProgressBar* AsProgressBar() { return nullptr; }
    virtual List* AsList() { return nullptr; }
    virtual Loader* AsLoader() { return nullptr; }
    virtual Image* AsImage() { return nullptr; }
    virtual Graph* AsGraph() { return nullptr; }
    // The type word shown by object trees ("text", "button", ...).
    virtual const char* typeName() const { return "object"; }

    // Draw-call batching of the subtree; kept as a flag (the canvas batches nothing).
    void SetBatching(bool batching) { batching_ = batching; }
    bool batching() const { return batching_; }

    void AddRelation(UIObject* target, RelationType type);
    void RemoveRelation(UIObject* target, RelationType type);
    // Position at the origin and size of the root.
    void MakeFullScreen();

    // Local (0..width, 0..height) to parent coordinates.
    Xform LocalToParent() const;
    // Local to root coordinates (through every ancestor).
    Xform LocalToRoot() const;

    // Drawing and hit testing, by the root. HitTest gets a point in this object's local
    // coordinates and returns the topmost touchable object there, or null.
    virtual void Draw(DrawContext& context) { (void)context; }
    virtual UIObject* HitTest(glm::vec2 local);
    bool Contains(glm::vec2 local) const {
        return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
    }

    // Pressed state while a pointer is down on it (buttons draw it).
    bool pressed() const { return pressed_; }
    void SetPressed(bool p) { pressed_ = p; }

protected:
    virtual void OnSizeChanged() {}

private:
    friend class UIComponent;
    struct Relation {
        engine::Ref<UIObject> target;
        RelationType type;
        float dx, dy;  // the kept difference
    };
    void TargetResized(UIObject* target, float oldWidth, float oldHeight);

    std::string name_;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float alpha_ = 1;
    bool visible_ = true, gearVisible_ = true, touchable_ = true, batching_ = false, pressed_ = false;
    UIComponent* parent_ = nullptr;
    engine::Listeners<EventContext&> clickListeners_;
    std::vector<Relation> relations_;             // what this object follows
    std::vector<engine::Ref<UIObject>> followers_;  // who follows this object
};

}  // namespace ui
