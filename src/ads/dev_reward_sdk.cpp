#include "ads/dev_reward_sdk.h"

#include <cmath>
#include <string>

#include "ads/ad_settings.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace ads {
namespace {

// Above everything else: the overlay is modal while it is up.
constexpr int kInputOrder = -1000;
constexpr int kDrawOrder = 1000;

engine::Routine FinishLoad(std::shared_ptr<IRewardVideoAdListener> listener, std::shared_ptr<LocalRewardAd> ad,
                           float seconds) {
    co_await engine::Wait::RealSeconds(seconds);
    if (ad)
        DevRewardSdk::Deliver(*listener, ad);
    else
        listener->OnError(-1, "development SDK: loads fail in this mode");
}

engine::Routine RunCountdown(DevRewardSdk* sdk) {
    while (sdk->stage() == DevRewardSdk::Stage::Playing) {
        co_await engine::Wait::NextFrame();
        sdk->Tick(engine::Time::unscaledDeltaTime());
    }
}

engine::Rect Inset(const engine::Rect& r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

}  // namespace

DevRewardSdk::DevRewardSdk(engine::Component& host) : LocalRewardSdk(host) {}

DevRewardSdk::~DevRewardSdk() { Hide(); }

DevRewardSdk::Layout DevRewardSdk::LayoutFor(float width, float height) {
    float s = width / 1080.0f;
    Layout l;
    l.skip = {width - 310 * s, 60 * s, 250 * s, 96 * s};
    l.close = {width - 160 * s, 60 * s, 100 * s, 100 * s};
    l.video = {60 * s, height / 2 - 450 * s, width - 120 * s, 900 * s};
    l.bar = {60 * s, height / 2 + 500 * s, width - 120 * s, 24 * s};
    return l;
}

void DevRewardSdk::Load(std::shared_ptr<IRewardVideoAdListener> listener) {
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
    pointerHandler_ = world.input().AddPointerHandler(
        [this](const engine::PointerEvent& e) {
            return e.type == engine::PointerEvent::Type::Down ? OnPointer(e.position.x, e.position.y) : visible();
        },
        kInputOrder);
    keyHandler_ = world.input().AddKeyHandler(
        [this](const engine::KeyEvent& e) { return e.down ? OnKey(e.key) : visible(); }, kInputOrder);
    host().StartCoroutine(RunCountdown(this));
    playing_->ReportShown();
}

void DevRewardSdk::Tick(float dt) {
    if (stage_ != Stage::Playing) return;
    secondsLeft_ -= dt;
    if (secondsLeft_ > 0) return;
    secondsLeft_ = 0;
    stage_ = Stage::Ended;
    auto ad = playing_;
    ad->ReportWatched();
}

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
    float s = w / 1080.0f;
    Layout l = LayoutFor(w, h);
    const engine::Color white = engine::Color::Hex(0xffffff);

    canvas->FillRect({0, 0, w, h}, engine::Color::Hex(0x0b0e14));
    canvas->FillRoundedRect(l.video, 36 * s, engine::Color::Hex(0x2456c9));
    canvas->FillRoundedRect(Inset(l.video, 12 * s), 28 * s, engine::Color::Hex(0x1b3f94));

    engine::TextStyle title{56 * s, white, engine::Align::Center, engine::VAlign::Middle, true, false};
    canvas->DrawText("Rewarded video", {l.video.x, l.video.y + 40 * s, l.video.w, 80 * s}, title);

    glm::vec2 centre{l.video.x + l.video.w / 2, l.video.y + l.video.h / 2};
    engine::TextStyle big{150 * s, white, engine::Align::Center, engine::VAlign::Middle, true, false};
    engine::TextStyle note{42 * s, engine::Color::Hex(0xdfe6f5), engine::Align::Center, engine::VAlign::Middle,
                           false, true};
    engine::Rect below{l.video.x, centre.y + 220 * s, l.video.w, 80 * s};
    if (stage_ == Stage::Playing) {
        int seconds = static_cast<int>(std::ceil(secondsLeft_));
        canvas->FillCircle(centre, 170 * s, engine::Color::Hex(0xffffff, 40));
        canvas->DrawText(std::to_string(seconds), {centre.x - 170 * s, centre.y - 170 * s, 340 * s, 340 * s}, big);
        canvas->DrawText("Watch to the end to earn the reward", below, note);

        canvas->FillRoundedRect(l.skip, l.skip.h / 2, engine::Color::Hex(0x000000, 170));
        canvas->StrokeRoundedRect(l.skip, l.skip.h / 2, 3 * s, engine::Color::Hex(0xffffff, 200));
        engine::TextStyle label{42 * s, white, engine::Align::Center, engine::VAlign::Middle, true, false};
        canvas->DrawText("Skip", l.skip, label);
    } else {
        engine::TextStyle done{88 * s, engine::Color::Hex(0xffc83d), engine::Align::Center, engine::VAlign::Middle,
                               true, false};
        canvas->DrawText("Reward earned", {centre.x - 400 * s, centre.y - 50 * s, 800 * s, 100 * s}, done);
        canvas->DrawText("Close the video to collect it", below, note);

        glm::vec2 c{l.close.x + l.close.w / 2, l.close.y + l.close.h / 2};
        canvas->FillCircle(c, l.close.w / 2, engine::Color::Hex(0xffffff, 200));
        canvas->FillCircle(c, l.close.w / 2 - 4 * s, engine::Color::Hex(0x000000, 230));
        engine::TextStyle cross{64 * s, white, engine::Align::Center, engine::VAlign::Middle, true, false};
        canvas->DrawText("×", l.close, cross);
    }

    float total = Settings().videoSeconds > 0 ? Settings().videoSeconds : 1.0f;
    float done = 1.0f - secondsLeft_ / total;
    canvas->FillRoundedRect(l.bar, l.bar.h / 2, engine::Color::Hex(0xffffff, 50));
    if (done > 0)
        canvas->FillRoundedRect({l.bar.x, l.bar.y, l.bar.w * done, l.bar.h}, l.bar.h / 2, engine::Color::Hex(0xffc83d));
}

}  // namespace ads
