#include "ads/dev_reward_sdk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ads/ad_settings.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/texts.h"
#include "engine/time.h"
#include "engine/world.h"

namespace ads {
namespace {

// Above everything else: the overlay is modal while it is up.
constexpr int kInputOrder = -1000;
constexpr int kDrawOrder = 1000;

// The parameters are taken by value so the coroutine owns them across the wait. A null ad means
// the load was set to fail. Delivery goes through the public Deliver because a free function
// cannot reach the protected DeliverLoaded.
engine::Routine FinishLoad(std::shared_ptr<IRewardVideoAdListener> listener, std::shared_ptr<LocalRewardAd> ad,
                           float seconds) {
    co_await engine::Wait::RealSeconds(seconds);
    if (ad)
        DevRewardSdk::Deliver(*listener, ad);
    else
        listener->OnError(-1, "development SDK: loads fail in this mode");
}

// The stage is tested before the first wait, so Show has to set Playing before starting this
// routine. Unscaled time keeps the countdown independent of the game's time scale.
engine::Routine RunCountdown(DevRewardSdk* sdk) {
    while (sdk->stage() == DevRewardSdk::Stage::Playing) {
        co_await engine::Wait::NextFrame();
        sdk->Tick(engine::Time::unscaledDeltaTime());
    }
}

// The game's palette, so the overlay reads as part of it.
constexpr std::uint32_t kGround = 0x0F172A, kCard = 0x273449, kLine = 0x334155, kText = 0xF8FAFC,
                        kMuted = 0x94A3B8, kAccent = 0x6366F1, kGold = 0xF59E0B, kGoldLight = 0xFCD34D,
                        kCoinMark = 0xB45309, kChip = 0x1E293B;

// The overlay is laid out on the game's 1080 x 1920 design, kept whole and centred on the screen.
struct Frame {
    float s, x, y;
    engine::Rect operator()(float rx, float ry, float rw, float rh) const {
        return {x + rx * s, y + ry * s, rw * s, rh * s};
    }
};

// The smaller ratio wins, so the whole design fits and the spare space is split evenly. A 1080 x
// 2400 screen gives s = 1, x = 0 and y = 240, which puts the skip button's top edge at 70 + 240 =
// 310.
Frame FrameFor(float width, float height) {
    float s = std::min(width / 1080.0f, height / 1920.0f);
    return {s, (width - 1080 * s) / 2, (height - 1920 * s) / 2};
}

engine::TextStyle Style(float size, std::uint32_t color, bool bold) {
    return {size, engine::Color::Hex(color), engine::Align::Center, engine::VAlign::Middle, bold, false};
}

void Pill(engine::Canvas& canvas, const engine::Rect& r, std::uint32_t fill, std::string_view label, float s) {
    canvas.FillRoundedRect(r, r.h / 2, engine::Color::Hex(fill));
    if (fill == kChip) canvas.StrokeRoundedRect(r, r.h / 2, 3 * s, engine::Color::Hex(kLine));
    canvas.DrawText(label, r, Style(40 * s, kText, true));
}

}  // namespace

DevRewardSdk::DevRewardSdk(engine::Component& host) : LocalRewardSdk(host) {}

DevRewardSdk::~DevRewardSdk() { Hide(); }

DevRewardSdk::Layout DevRewardSdk::LayoutFor(float width, float height) {
    Frame f = FrameFor(width, height);
    Layout l;
    l.skip = f(810, 70, 210, 100);
    l.close = l.skip;  // where the player's thumb already is
    l.video = f(60, 460, 960, 900);
    l.bar = f(60, 1420, 960, 20);
    return l;
}

void DevRewardSdk::Load(std::shared_ptr<IRewardVideoAdListener> listener) {
    // The ad or its absence is settled at request time, so SetFailLoads during the wait affects
    // later loads only.
    auto ad = failLoads_ ? nullptr : NewAd();
    host().StartCoroutine(FinishLoad(std::move(listener), std::move(ad), Settings().loadSeconds));
}

void DevRewardSdk::Show(std::shared_ptr<LocalRewardAd> ad) {
    if (visible()) return;  // one video on screen at a time
    playing_ = std::move(ad);
    stage_ = Stage::Playing;
    secondsLeft_ = Settings().videoSeconds;
    auto& world = engine::World::Current();
    drawHook_ = world.AddFrameHook(engine::FramePhase::Draw, [this] { Draw(); }, kDrawOrder);
    // Presses go to OnPointer; other pointer events are just claimed while the overlay is visible,
    // so moves and releases do not reach the game below.
    pointerHandler_ = world.input().AddPointerHandler(
        [this](const engine::PointerEvent& e) {
            return e.type == engine::PointerEvent::Type::Down ? OnPointer(e.position.x, e.position.y) : visible();
        },
        kInputOrder);
    keyHandler_ = world.input().AddKeyHandler(
        [this](const engine::KeyEvent& e) { return e.down ? OnKey(e.key) : visible(); }, kInputOrder);
    host().StartCoroutine(RunCountdown(this));
    // Reported last, when the overlay is fully set up, because the listener runs inside this call.
    playing_->ReportShown();
}

void DevRewardSdk::Tick(float dt) {
    if (stage_ != Stage::Playing) return;
    secondsLeft_ -= dt;
    if (secondsLeft_ > 0) return;
    // The last step usually overshoots, for example 0.01 - 0.016. Clamping to zero makes the
    // progress bar end exactly full.
    secondsLeft_ = 0;
    stage_ = Stage::Ended;
    // The local reference keeps the ad alive through the three reward events, even if a listener
    // causes playing_ to be reset.
    auto ad = playing_;
    ad->ReportWatched();
}

// The ad is copied first because Hide clears playing_. The skip must be reported before the close:
// SDKMGR disposes the ad on close, which drops its listeners, and a later skip would reach nobody.
void DevRewardSdk::Skip() {
    auto ad = playing_;
    Hide();
    ad->ReportSkipped();
    ad->ReportClosed();
}

void DevRewardSdk::Close() {
    auto ad = playing_;
    Hide();
    ad->ReportClosed();
}

void DevRewardSdk::Hide() {
    if (stage_ == Stage::Hidden) return;
    stage_ = Stage::Hidden;
    playing_.reset();
    // The destructor also comes through here, possibly after the world has gone, and then there is
    // nothing left to unregister from.
    if (!engine::World::Exists()) return;
    auto& world = engine::World::Current();
    world.RemoveFrameHook(drawHook_);
    world.input().RemoveHandler(pointerHandler_);
    world.input().RemoveHandler(keyHandler_);
}

bool DevRewardSdk::OnPointer(float x, float y) {
    if (!visible()) return false;
    auto& world = engine::World::Current();
    Layout l = LayoutFor(static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight()));
    // Skip and close share one rectangle, so the stage decides what a press there means. The press
    // is claimed even when it lands elsewhere or has just hidden the overlay.
    if (stage_ == Stage::Playing && l.skip.Contains({x, y}))
        Skip();
    else if (stage_ == Stage::Ended && l.close.Contains({x, y}))
        Close();
    return true;
}

bool DevRewardSdk::OnKey(const std::string& key) {
    if (!visible()) return false;
    if (stage_ == Stage::Playing && key == "Escape")
        Skip();
    else if (stage_ == Stage::Ended && (key == "Escape" || key == "Return" || key == "Space"))
        Close();
    return true;
}

void DevRewardSdk::Draw() const {
    engine::Canvas* canvas = engine::World::Current().canvas();
    if (!canvas || !visible()) return;
    float w = static_cast<float>(canvas->width()), h = static_cast<float>(canvas->height());
    Frame f = FrameFor(w, h);
    float s = f.s;
    Layout l = LayoutFor(w, h);

    canvas->FillRect({0, 0, w, h}, engine::Color::Hex(kGround));
    canvas->FillRoundedRect(f(60, 70, 240, 100), 50 * s, engine::Color::Hex(kChip));
    canvas->DrawText(engine::Texts::Get("video.ad"), f(60, 70, 240, 100), Style(36 * s, kMuted, false));

    canvas->FillRoundedRect(l.video, 48 * s, engine::Color::Hex(kCard));
    canvas->StrokeRoundedRect(l.video, 48 * s, 3 * s, engine::Color::Hex(kLine));
    canvas->DrawText(engine::Texts::Get("video.title"), f(60, 520, 960, 100), Style(64 * s, kText, true));

    glm::vec2 centre{f.x + 540 * s, f.y + 900 * s};
    engine::Rect disc{centre.x - 120 * s, centre.y - 120 * s, 240 * s, 240 * s};
    engine::Rect below = f(60, 1120, 960, 80);
    if (stage_ == Stage::Playing) {
        int seconds = static_cast<int>(std::ceil(secondsLeft_));
        canvas->FillCircle(centre, 150 * s, engine::Color::Hex(kAccent, 0x55));
        canvas->FillCircle(centre, 120 * s, engine::Color::Hex(kAccent));
        canvas->DrawText(std::to_string(seconds), disc, Style(130 * s, kText, true));
        canvas->DrawText(engine::Texts::Get("video.watch"), below, Style(44 * s, kMuted, false));
        Pill(*canvas, l.skip, kChip, engine::Texts::Get("video.skip"), s);
    } else {
        canvas->FillCircle(centre, 150 * s, engine::Color::Hex(kGold, 0x44));
        canvas->FillCircle(centre, 120 * s, engine::Color::Hex(kGold));
        canvas->FillCircle(centre, 86 * s, engine::Color::Hex(kGoldLight));
        canvas->DrawText("$", disc, Style(120 * s, kCoinMark, true));
        canvas->DrawText(engine::Texts::Get("video.earned"), below, Style(60 * s, kGoldLight, true));
        canvas->DrawText(engine::Texts::Get("video.collect"), f(60, 1210, 960, 70), Style(40 * s, kMuted, false));
        Pill(*canvas, l.close, kGold, engine::Texts::Get("video.close"), s);
    }

    float total = Settings().videoSeconds > 0 ? Settings().videoSeconds : 1.0f;
    float done = 1.0f - secondsLeft_ / total;
    canvas->FillRoundedRect(l.bar, l.bar.h / 2, engine::Color::Hex(kLine));
    if (done > 0)
        canvas->FillRoundedRect({l.bar.x, l.bar.y, l.bar.w * done, l.bar.h}, l.bar.h / 2, engine::Color::Hex(kGold));
}

}  // namespace ads
