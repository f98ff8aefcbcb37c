#include "app/away_pause.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/canvas.h"
#include "engine/texts.h"
#include "engine/world.h"

namespace app {
namespace {

// Above every page and the video overlay.
constexpr int kVeilOrder = 2000;

}  // namespace

AwayPause::AwayPause(engine::World& world) : world_(world) {}

AwayPause::~AwayPause() {
    if (listening_) SDL_DelEventWatch(Watch, this);
    if (veilHook_) world_.RemoveFrameHook(veilHook_);
}

void AwayPause::Listen() {
    if (listening_) return;
    SDL_AddEventWatch(Watch, this);
    listening_ = true;
}

// SDL calls watches as events are queued: window events are queued on the main thread.
int AwayPause::Watch(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT) static_cast<AwayPause*>(self)->Apply(event->window.event);
    // SDL ignores a watch's result, so the event still reaches the queue.
    return 0;
}

void AwayPause::Apply(Uint8 windowEvent) {
    bool was = away();
    switch (windowEvent) {
        // A window coming back is the player coming back, focused or not: without a window
        // manager nothing hands the focus back, and the focus lost while away is no new reason.
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = unfocused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = unfocused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        default: return;
    }
    if (away() == was) return;
    world_.SetPaused(engine::PauseReason::Away, away());
    engine::AudioBackend::Current().Suspend(away());
    if (away()) {
        veilHook_ = world_.AddFrameHook(engine::FramePhase::Draw, [this] { DrawVeil(); }, kVeilOrder);
    } else {
        world_.RemoveFrameHook(veilHook_);
        veilHook_ = 0;
    }
}

// A dimmed game under a small card, laid out on the 1080 x 1920 design kept whole.
void AwayPause::DrawVeil() {
    engine::Canvas* canvas = world_.canvas();
    if (!canvas) return;
    using engine::Color;
    float w = static_cast<float>(canvas->width()), h = static_cast<float>(canvas->height());
    float s = std::min(w / 1080, h / 1920), x = (w - 1080 * s) / 2, y = (h - 1920 * s) / 2;
    canvas->FillRect({0, 0, w, h}, Color::Hex(0x020617, 0xC8));
    engine::Rect card{x + 290 * s, y + 810 * s, 500 * s, 300 * s};
    canvas->FillRoundedRect(card, 48 * s, Color::Hex(0x1E293B));
    canvas->StrokeRoundedRect(card, 48 * s, 4 * s, Color::Hex(0x6366F1));
    engine::TextStyle title{80 * s, Color::Hex(0xF8FAFC), engine::Align::Center, engine::VAlign::Middle, true, false};
    canvas->DrawText(engine::Texts::Get("away.title"), {card.x, card.y + 50 * s, card.w, 120 * s}, title);
    engine::TextStyle note{36 * s, Color::Hex(0x94A3B8), engine::Align::Center, engine::VAlign::Middle, false, false};
    canvas->DrawText(engine::Texts::Get("away.note"), {card.x, card.y + 190 * s, card.w, 60 * s}, note);
}

}  // namespace app
