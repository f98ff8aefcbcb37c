#pragma once
// Pointer and key input. Front ends queue events; at the start of each frame they are handed to
// the handlers in order (the UI toolkit first, then scene pointer handlers) until one takes it.
#include <glm/glm.hpp>

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct PointerEvent {
    enum class Type { Down, Up, Move };
    Type type = Type::Down;
    glm::vec2 position{0.0f};  // screen pixels, origin at the top left
    int pointerId = 0;         // mouse buttons and fingers alike
};

struct KeyEvent {
    std::string key;  // "0".."9", "Backspace", "Return", "Escape", "Left", "A".. "Z", "Space"
    bool down = true;
    // The front end also sends the character this press types, as a TextEvent (a keyboard in
    // a window does; the control channel's keys do not).
    bool typesText = false;
};

// Text typed (UTF-8): a keyboard's characters in their case, or a script's words.
struct TextEvent {
    std::string text;
};

class Input {
public:
    using PointerHandler = std::function<bool(const PointerEvent&)>;  // true: taken
    using KeyHandler = std::function<bool(const KeyEvent&)>;
    using TextHandler = std::function<bool(const TextEvent&)>;

    void Push(const PointerEvent& event) { pointerQueue_.push_back(event); }
    // Keys and text are handed out in the order they came.
    void Push(const KeyEvent& event) { keyQueue_.emplace_back(event); }
    void Push(const TextEvent& event) { keyQueue_.emplace_back(event); }

    // Lower order runs first. Handlers at kOnTop or lower sit above the game (a video overlay,
    // the veil of a paused window): only they are served while the world is paused.
    static constexpr int kOnTop = -100;
    int AddPointerHandler(PointerHandler handler, int order);
    int AddKeyHandler(KeyHandler handler, int order);
    int AddTextHandler(TextHandler handler, int order);
    void RemoveHandler(int id);

    // State of this frame.
    glm::vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton() const { return pressed_; }
    bool GetMouseButtonDown() const { return pressedThisFrame_; }
    bool GetMouseButtonUp() const { return releasedThisFrame_; }
    bool GetKey(const std::string& key) const { return keysHeld_.count(key) > 0; }
    bool GetKeyDown(const std::string& key) const { return keysDown_.count(key) > 0; }
    // Whether the pointer event now being handed out was taken by an earlier handler.
    bool pointerOverUI() const { return overUI_; }

    // Called by the frame loop; while the game is held only handlers on top are served.
    void Dispatch(bool onTopOnly = false);
    // Hands out what is queued at once, between frames (a script's command takes effect before
    // the next one runs); the next frame still sees those presses as this frame's.
    void DeliverNow(bool onTopOnly = false);

private:
    void Deliver(bool onTopOnly);
    template <class H>
    struct Entry {
        int id;
        int order;
        H fn;
    };
    std::vector<PointerEvent> pointerQueue_;
    std::vector<std::variant<KeyEvent, TextEvent>> keyQueue_;
    std::vector<Entry<PointerHandler>> pointerHandlers_;
    std::vector<Entry<KeyHandler>> keyHandlers_;
    std::vector<Entry<TextHandler>> textHandlers_;
    int nextId_ = 1;
    glm::vec2 mouse_{0.0f};
    bool pressed_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool overUI_ = false;
    std::set<std::string> keysHeld_;
    std::set<std::string> keysDown_;
    // Delivered between frames, counted into the next frame.
    std::set<std::string> earlyKeysDown_;
    bool earlyPressed_ = false;
    bool earlyReleased_ = false;
    bool early_ = false;
};

}  // namespace engine
