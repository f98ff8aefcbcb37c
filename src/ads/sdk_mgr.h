#pragma once
// The rewarded-video ad manager: one request at a time, each ending in exactly one of its two
// callbacks, on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ads/reward_sdk.h"
#include "frame/singleton.h"

namespace ads {

class SDKMGR : public frame::Singleton<SDKMGR> {
public:
    using Callback = std::function<void()>;

    class RewardVideoAdListener : public IRewardVideoAdListener {
    public:
        RewardVideoAdListener(SDKMGR* owner, Callback finish, Callback failed)
            : example(owner), m_FinishCallback(std::move(finish)), m_FailedCallback(std::move(failed)) {}
        void OnError(int code, const std::string& message) override;
        void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) override;
        void OnRewardVideoCached() override;
        void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) override;
        void OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) override;

        SDKMGR* example;
        Callback m_FinishCallback;
        Callback m_FailedCallback;  // the request's failure callback, for a load error
    };

    class RewardAdInteractionListener : public IRewardAdInteractionListener {
    public:
        explicit RewardAdInteractionListener(SDKMGR* owner) : example(owner) {}
        void OnAdShow() override;
        void OnAdVideoBarClick() override;
        void OnAdClose() override;
        void OnVideoComplete() override;
        void OnVideoSkip() override;
        void OnVideoError() override;
        void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                            float rewardPropose) override;
        void OnRewardArrived(bool isRewardValid, int rewardType, const RewardExtraInfo& extraInfo) override;

        SDKMGR* example;
    };

    // Logs the play-again video's events; it never touches the request.
    class RewardAgainAdInteractionListener : public IRewardAdInteractionListener {
    public:
        explicit RewardAgainAdInteractionListener(SDKMGR* owner) : example(owner) {}
        void OnAdShow() override;
        void OnAdVideoBarClick() override;
        void OnAdClose() override {}
        void OnVideoComplete() override;
        void OnVideoSkip() override;
        void OnVideoError() override;
        void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int rewardType,
                            float rewardPropose) override;
        void OnRewardArrived(bool isRewardValid, int rewardType, const RewardExtraInfo& extraInfo) override;

        SDKMGR* example;
    };

    class AppDownloadListener : public IAppDownloadListener {
    public:
        explicit AppDownloadListener(SDKMGR* owner) : example(owner) {}
        void OnIdle() override {}
        void OnDownloadActive(long, long, const std::string&, const std::string&) override;
        void OnDownloadPaused(long, long, const std::string&, const std::string&) override;
        void OnDownloadFailed(long, long, const std::string&, const std::string&) override;
        void OnDownloadFinished(long, const std::string&, const std::string&) override;
        void OnInstalled(const std::string&, const std::string&) override;

        SDKMGR* example;
    };

    SDKMGR() = default;
    ~SDKMGR() override;
    void OnDestroy() override { HoldWorld(false); }

    void Init();
    void ShowRewardAd(Callback callback, Callback failedcallback = {});
    // A request for a caller that can go away (a page that closes): once caller has expired, its
    // video is not shown and neither callback runs; the request ends quietly.
    void ShowRewardAd(std::weak_ptr<const void> caller, Callback callback, Callback failedcallback = {});
    void LoadExpressRewardAd(Callback callback, Callback failedcallback = {});
    void ShowExpressRewardAd(Callback callback, Callback failedcallback);
    // The ad loader, made on first use; every read asks for the permissions the SDK needs.
    std::shared_ptr<AdNative> AdLoader();
    void callbackmethod(bool success, const std::string& message);
    void OnCallbackThreadChange(bool value);

    bool IsAding() const { return m_IsAding; }
    bool HoldsVideo() const { return rewardAd != nullptr; }

    // The SDK in use: made for the launch options' ads mode on first use, or replaced (tests).
    RewardSdk& Sdk();
    void UseSdk(std::unique_ptr<RewardSdk> sdk);

    // The process's: callbacks of any world are posted to the one main thread.
    static inline bool callbackOnMainThread = true;
    static inline std::thread::id mainThreadId = std::this_thread::get_id();

private:
    bool CallerGone() const { return callerBound_ && caller_.expired(); }
    void OnVideoLoaded(const std::shared_ptr<RewardVideoAd>& ad, const Callback& finish);
    void OnLoadFailed(const Callback& failed);
    void OnVideoComplete();
    void OnVideoFailed();
    void OnAdClosed();
    // A video covers the game from its show until its close: the world stands still meanwhile.
    void HoldWorld(bool hold);

    std::unique_ptr<RewardSdk> sdk_;
    std::shared_ptr<AdNative> adNative;
    std::shared_ptr<RewardVideoAd> rewardAd;
    Callback m_FinishVedioCallback;
    Callback m_FailedVedioCallback;
    bool m_IsAding = false;
    std::weak_ptr<const void> caller_;
    bool callerBound_ = false;
};

}  // namespace ads
