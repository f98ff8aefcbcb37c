#pragma once
// The development ad SDK: loads take a moment; a shown video is a full-screen overlay with a
// countdown and a skip button, then a close button. Escape skips (or closes at the end), Return
// and Space close at the end. It can be told to fail every load.
#include "ads/local_reward_sdk.h"
#include "engine/canvas.h"

namespace ads {

class DevRewardSdk : public LocalRewardSdk {
public:
    explicit DevRewardSdk(engine::Component& host);
    ~DevRewardSdk() override;

    void SetFailLoads(bool fail) { failLoads_ = fail; }

    enum class Stage { Hidden, Playing, Ended };
    Stage stage() const { return stage_; }
    float secondsLeft() const { return secondsLeft_; }

    // Where the buttons are on a screen of that size, in pixels.
    struct Layout {
        engine::Rect skip, close, video, bar;
    };
    static Layout LayoutFor(float width, float height);

    // Frame-stepped parts, public for the routines that drive them.
    void Tick(float dt);
    bool visible() const { return stage_ != Stage::Hidden; }
    bool failLoads() const { return failLoads_; }
    static void Deliver(IRewardVideoAdListener& listener, const std::shared_ptr<LocalRewardAd>& ad) {
        DeliverLoaded(listener, ad);
    }

protected:
    void Load(std::shared_ptr<IRewardVideoAdListener> listener) override;
    void Show(std::shared_ptr<LocalRewardAd> ad) override;

private:
    void Skip();
    void Close();
    void Hide();
    void Draw() const;
    bool OnPointer(float x, float y);
    bool OnKey(const std::string& key);

    bool failLoads_ = false;
    Stage stage_ = Stage::Hidden;
    float secondsLeft_ = 0.0f;
    std::shared_ptr<LocalRewardAd> playing_;
    int drawHook_ = 0, pointerHandler_ = 0, keyHandler_ = 0;
};

}  // namespace ads
