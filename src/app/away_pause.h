#pragma once
// The game stands still while its window is away (hidden, minimised or out of focus), as a
// phone pauses an app in the background, and a small veil says so until the player is back.
// It follows SDL's window events, whether the window system sent them or the control channel
// pushed them.
#include <SDL2/SDL_events.h>

namespace engine {
class World;
}

namespace app {

class AwayPause {
public:
    explicit AwayPause(engine::World& world);
    ~AwayPause();
    AwayPause(const AwayPause&) = delete;
    AwayPause& operator=(const AwayPause&) = delete;

    // Follows SDL's window events from now on (SDL has started); once is enough.
    void Listen();
    bool away() const { return hidden_ || minimised_ || unfocused_; }

private:
    static int Watch(void* self, SDL_Event* event);
    void Apply(Uint8 windowEvent);
    void DrawVeil();

    engine::World& world_;
    bool hidden_ = false, minimised_ = false, unfocused_ = false;
    int veilHook_ = 0;  // drawn only while away
    bool listening_ = false;
};

}  // namespace app
