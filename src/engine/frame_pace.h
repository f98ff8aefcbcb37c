#pragma once
// Whether a window's next frame waits for the frame rate. The start's own steps (pages, pools,
// the first scene) are work queued for the next frame, not frames for the eye: while they run,
// frames follow each other at once and wait only for what is in flight. Each Hurry(true) grants
// a bounded number of such frames, so a start that stalls falls back to the frame rate.
//
// World-owned: engine::World::Current().Owned<engine::FramePace>().
namespace engine {

class FramePace {
public:
    static constexpr int kHurriedFrames = 120;

    void Hurry(bool on) { left_ = on ? kHurriedFrames : 0; }
    bool hurried() const { return left_ > 0; }
    // The front end, once a frame: whether this one is let through at once.
    bool TakeHurried() {
        if (left_ == 0) return false;
        --left_;
        return true;
    }

private:
    int left_ = 0;
};

}  // namespace engine
