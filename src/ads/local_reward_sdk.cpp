/*
 * Carries an ad from request to play events for the in-process SDKs. The loader records the slot
 * and calls the subclass's Load, which obtains its ad from NewAd. Showing that ad calls back into
 * the subclass's Show, and the subclass then uses the Report methods to reach the play listener.
 * Disposing an ad drops its listeners, so later reports do nothing.
 */
#include "ads/local_reward_sdk.h"

#include <ctime>

#include "engine/object.h"

namespace ads {

std::string RewardExtraInfo::ToString() const {
    std::string out = "{";
    for (const auto& [key, value] : values) {
        // The size exceeds 1 once an entry has followed the brace, so the first gets no separator.
        // The map sorts by key, giving "{reward_amount=1, reward_name=coin}".
        if (out.size() > 1) out += ", ";
        out += key + "=" + value;
    }
    return out + "}";
}

std::map<std::string, std::string> LocalRewardAd::GetMediaExtraInfo() const {
    // A video stays valid for an hour, like the network's own.
    long long expires = static_cast<long long>(std::time(nullptr)) * 1000 + 3600 * 1000;
    return {{"expireTimestamp", std::to_string(expires)}, {"materialMetaIsFromPreload", "false"}};
}

void LocalRewardAd::ShowRewardVideoAd() {
    if (disposed_) return;
    ++timesShown_;
    // shared_from_this needs an ad already owned by a shared_ptr, as those from NewAd are.
    if (onShow_) onShow_(shared_from_this());
}

void LocalRewardAd::Dispose() {
    disposed_ = true;
    play_.reset();
    again_.reset();
    download_.reset();
}

// A listener may dispose this ad while it runs, so each event holds its own reference.
void LocalRewardAd::ReportShown() {
    if (auto l = play_) l->OnAdShow();
}

// play_ is read again before each event, so a listener that disposes the ad stops the remaining
// ones.
void LocalRewardAd::ReportWatched() {
    if (auto l = play_) l->OnRewardVerify(true, 1, "coin", 0, 1.0f);
    if (auto l = play_) l->OnRewardArrived(true, 0, RewardExtraInfo{{{"reward_name", "coin"}, {"reward_amount", "1"}}});
    if (auto l = play_) l->OnVideoComplete();
}

void LocalRewardAd::ReportSkipped() {
    if (auto l = play_) l->OnVideoSkip();
}

void LocalRewardAd::ReportPlaybackError() {
    if (auto l = play_) l->OnVideoError();
}

void LocalRewardAd::ReportClosed() {
    if (auto l = play_) l->OnAdClose();
}

// Holds a plain reference, so a loader must not be used after its SDK is destroyed.
class LocalRewardSdk::Loader : public AdNative {
public:
    explicit Loader(LocalRewardSdk& sdk) : sdk_(sdk) {}
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener, bool) override {
        sdk_.requests_.push_back(slot);
        if (listener) sdk_.Load(std::move(listener));
    }

private:
    LocalRewardSdk& sdk_;
};

namespace {
// Waiting a frame means the callback does not run inside Init.
engine::Routine AnswerInit(RewardSdk::InitCallback callback, bool success) {
    co_await engine::Wait::NextFrame();
    if (callback) callback(success, success ? "development SDK ready" : "development SDK refused to start");
}
}  // namespace

void LocalRewardSdk::Init(const SdkConfig& config, InitCallback callback) {
    config_ = config;
    host_.StartCoroutine(AnswerInit(std::move(callback), initSucceeds_));
}

std::shared_ptr<AdNative> LocalRewardSdk::CreateAdNative() { return std::make_shared<Loader>(*this); }

std::shared_ptr<LocalRewardAd> LocalRewardSdk::NewAd() {
    // Disposed ads leave the list here, when the next one is made, not in Dispose.
    std::erase_if(ads_, [](const auto& old) { return old->disposed(); });
    auto ad = std::make_shared<LocalRewardAd>([this](std::shared_ptr<LocalRewardAd> shown) { Show(std::move(shown)); });
    ads_.push_back(ad);
    return ad;
}

void LocalRewardSdk::DeliverLoaded(IRewardVideoAdListener& listener, const std::shared_ptr<LocalRewardAd>& ad) {
    // SDKMGR shows the ad from inside this first call, so the cached events reach it after the
    // show has begun.
    listener.OnRewardVideoAdLoad(ad);
    listener.OnRewardVideoCached();
    listener.OnRewardVideoCached(ad);
}

}  // namespace ads
