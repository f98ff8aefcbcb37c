#pragma once
// The fingers on the screen, as the engine's pointer events report them (pointer 0 is the
// mouse, fingers count from 1): each finger's position and whether it moved this frame; and
// how far the pointer position moved this frame, as the mouse axes read it.
#include <vector>

#include <glm/glm.hpp>

namespace services {

class Touches {
public:
    struct Touch {
        int fingerId = 0;
        glm::vec2 position{0.0f};  // screen pixels, origin at the bottom left
        bool moved = false;        // this frame
    };

    // Watches every pointer event of the current world before any handler can take it.
    Touches();
    ~Touches();
    Touches(const Touches&) = delete;
    Touches& operator=(const Touches&) = delete;

    // In the order the fingers went down.
    std::vector<Touch> Current() const;
    int count() const { return static_cast<int>(fingers_.size()); }
    // Screen pixels, y up, added up over this frame's move events (a press elsewhere is no motion).
    glm::vec2 motion() const;

private:
    struct Finger {
        int id;
        glm::vec2 position;
        long movedFrame;
    };
    void Moved(glm::vec2 from, glm::vec2 to);

    std::vector<Finger> fingers_;
    glm::vec2 pointer_{0.0f};  // where the last pointer event was
    glm::vec2 motion_{0.0f};
    long motionFrame_ = -1;
    int handler_ = 0;
};

}  // namespace services
