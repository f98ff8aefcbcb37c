#pragma once
// What the two in-process SDKs share: ads that keep their listeners and report the play events,
// the loader, and the initialisation answer. The subclasses decide when a load finishes and
// what a shown video does.
#include <memory>
#include <vector>

#include "ads/reward_sdk.h"

namespace engine {
class Component;
}

namespace ads {

class LocalRewardAd : public RewardVideoAd, public std::enable_shared_from_this<LocalRewardAd> {
public:
    using ShowHandler = std::function<void(std::shared_ptr<LocalRewardAd>)>;
    explicit LocalRewardAd(ShowHandler onShow) : onShow_(std::move(onShow)) {}

    void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener, bool) override {
        play_ = std::move(listener);
    }
    void SetAgainRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener, bool) override {
        again_ = std::move(listener);
    }
    void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener, bool) override {
        download_ = std::move(listener);
    }
    std::map<std::string, std::string> GetMediaExtraInfo() const override;
    void ShowRewardVideoAd() override;
    void Dispose() override;

    bool disposed() const { return disposed_; }
    int timesShown() const { return timesShown_; }
    IRewardAdInteractionListener* playListener() const { return play_.get(); }
    IRewardAdInteractionListener* againListener() const { return again_.get(); }
    IAppDownloadListener* downloadListener() const { return download_.get(); }

    // The play events, each sent to the play listener attached when the event happens.
    void ReportShown();
    void ReportWatched();  // reward verified, reward arrived, completed
    void ReportSkipped();
    void ReportPlaybackError();
    void ReportClosed();

private:
    ShowHandler onShow_;
    std::shared_ptr<IRewardAdInteractionListener> play_;
    std::shared_ptr<IRewardAdInteractionListener> again_;
    std::shared_ptr<IAppDownloadListener> download_;
    bool disposed_ = false;
    int timesShown_ = 0;
};

class LocalRewardSdk : public RewardSdk {
public:
    explicit LocalRewardSdk(engine::Component& host) : host_(host) {}

    // Answers on the next frame.
    void Init(const SdkConfig& config, InitCallback callback) override;
    std::shared_ptr<AdNative> CreateAdNative() override;
    void RequestPermissionIfNecessary() override { ++permissionRequests_; }

    void SetInitSucceeds(bool succeeds) { initSucceeds_ = succeeds; }
    const SdkConfig& config() const { return config_; }
    const std::vector<AdSlot>& requests() const { return requests_; }
    // The ads not yet disposed, oldest first.
    const std::vector<std::shared_ptr<LocalRewardAd>>& ads() const { return ads_; }
    int permissionRequests() const { return permissionRequests_; }

protected:
    // Deliver the load result for the newest request to listener.
    virtual void Load(std::shared_ptr<IRewardVideoAdListener> listener) = 0;
    virtual void Show(std::shared_ptr<LocalRewardAd> ad) = 0;

    std::shared_ptr<LocalRewardAd> NewAd();
    static void DeliverLoaded(IRewardVideoAdListener& listener, const std::shared_ptr<LocalRewardAd>& ad);
    engine::Component& host() { return host_; }

private:
    class Loader;
    engine::Component& host_;
    SdkConfig config_;
    bool initSucceeds_ = true;
    int permissionRequests_ = 0;
    std::vector<AdSlot> requests_;
    std::vector<std::shared_ptr<LocalRewardAd>> ads_;
};

}  // namespace ads
