#include "ads/sdk_mgr.h"

#include <charconv>

#include "ads/ad_settings.h"
#include "engine/log.h"
#include "engine/world.h"
#include "helpers/text_format.h"

namespace ads {
namespace {

bool OnMainThread() { return std::this_thread::get_id() == SDKMGR::mainThreadId; }
std::string MainThreadFlag() { return helpers::FormatBool(OnMainThread()); }

// to_chars writes the shortest text that reads back as the same float, so 1.0f gives "1" where
// std::to_string would give "1.000000". It adds no terminator, hence the explicit end pointer.
std::string Shortest(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// A line ending in the thread flag, and when on the main thread an optional second line.
void LogThreaded(const std::string& text, const std::string& mainThreadLine = {},
                 engine::LogType type = engine::LogType::Info) {
    // The flag is appended directly, so callers end their text with the spaces they want before
    // it.
    engine::Log::Write(type, text + "on main thread: " + MainThreadFlag());
    // The second line is logged as Info even when the first is an Error.
    if (!mainThreadLine.empty() && OnMainThread()) engine::Log::Info(mainThreadLine);
}

std::string VerifyText(bool verify, int amount, const std::string& name) {
    return std::string("verify:") + helpers::FormatBool(verify) + " amount:" + std::to_string(amount) + " name:" + name;
}

std::string ArrivedText(bool valid, int type, const RewardExtraInfo& extra) {
    return std::string("OnRewardArrived verify:") + helpers::FormatBool(valid) + " rewardType:" + std::to_string(type) +
           " extraInfo:" + extra.ToString() + " on main thread: " + MainThreadFlag();
}

// A missing key gives an empty string, so an ad with less extra information can still be logged.
std::string Entry(const std::map<std::string, std::string>& info, const std::string& key) {
    auto it = info.find(key);
    return it == info.end() ? std::string() : it->second;
}

}  // namespace

SDKMGR::~SDKMGR() = default;

// The SDK is made on first use from the launch options. One installed earlier through UseSdk is
// kept, and passing null there makes the next call here build the default again.
RewardSdk& SDKMGR::Sdk() {
    if (!sdk_) sdk_ = MakeRewardSdk(engine::LaunchOptions::Current().ads, *this);
    return *sdk_;
}

// The ad and loader are released before the SDK is replaced because those from LocalRewardSdk
// refer back to it. Resuming the world and clearing m_IsAding abandon a request in progress, whose
// callbacks are not run.
void SDKMGR::UseSdk(std::unique_ptr<RewardSdk> sdk) {
    HoldWorld(false);
    rewardAd.reset();
    adNative.reset();
    m_IsAding = false;
    sdk_ = std::move(sdk);
}

void SDKMGR::Init() {
    engine::Log::Info("SDKMGR Init");
    m_IsAding = false;
    mainThreadId = std::this_thread::get_id();

    SdkConfig config;
    config.appId = Settings().appId;
    config.appName = Settings().appName;
    config.custom.canUseWifiState = false;
    config.custom.canUseLocation = false;
    config.custom.canReadAppList = false;
    config.custom.canUsePhoneState = false;
    config.custom.canWriteExternal = false;
    config.custom.macAddress = "";
    config.custom.latitude = 19.9;
    config.custom.longitude = 116.4;
    config.custom.imei = "";
    config.custom.oaid = "";
    // The in-process SDKs answer on a later frame, so adNative is not yet set when Init returns.
    // AdLoader covers a request made before then.
    Sdk().Init(config, [this](bool success, const std::string& message) { callbackmethod(success, message); });
}

void SDKMGR::callbackmethod(bool success, const std::string& message) {
    if (success) {
        engine::Log::Info(std::string("SDK初始化成功") + "True" + "SDK初始化成功信息" + message);
        adNative = Sdk().CreateAdNative();
    } else {
        // A failure leaves adNative as it was; AdLoader creates one on demand if it is still
        // empty.
        engine::Log::Info(std::string("SDK初始化失败") + "False" + "SDK初始化失败信息" + message);
    }
}

void SDKMGR::OnCallbackThreadChange(bool value) {
    callbackOnMainThread = value;
    engine::Log::Info(std::string("callbackOnMainThread = ") + helpers::FormatBool(value));
}

std::shared_ptr<AdNative> SDKMGR::AdLoader() {
    if (!adNative) adNative = Sdk().CreateAdNative();
    // Asked for on each load, not just when the loader is created.
    Sdk().RequestPermissionIfNecessary();
    return adNative;
}

void SDKMGR::ShowRewardAd(Callback callback, Callback failedcallback) {
    if (m_IsAding) return;
    // This form names no caller. The flag records that, since an empty weak_ptr would by itself
    // look the same as one whose owner has died.
    callerBound_ = false;
    caller_.reset();
    m_IsAding = true;
    // The failure callback is passed twice: the copy inside the lambda serves a skip or playback
    // error, the other one a load that fails.
    LoadExpressRewardAd(
        [this, callback, failedcallback] { ShowExpressRewardAd(callback, failedcallback); }, failedcallback);
}

// The weak pointer lets the manager notice that the caller has gone without keeping it alive.
void SDKMGR::ShowRewardAd(std::weak_ptr<const void> caller, Callback callback, Callback failedcallback) {
    if (m_IsAding) return;
    callerBound_ = true;
    caller_ = std::move(caller);
    m_IsAding = true;
    LoadExpressRewardAd(
        [this, callback, failedcallback] {
            // The load takes time, so the caller is checked again when the ad arrives. If it has
            // gone, the ad is disposed unshown and neither callback runs.
            if (!CallerGone()) return ShowExpressRewardAd(callback, failedcallback);
            engine::Log::Info("rewardVideoAd not shown: its page has closed");
            OnAdClosed();
            // Cleared here as well because OnAdClosed returns early, leaving the flag set, when no
            // ad is held.
            m_IsAding = false;
        },
        failedcallback);
}

void SDKMGR::LoadExpressRewardAd(Callback callback, Callback failedcallback) {
    // Disposing the previous ad detaches its listeners, so a late event from it cannot be taken
    // for part of the new request.
    if (rewardAd) {
        rewardAd->Dispose();
        rewardAd.reset();
    }
    AdSlot slot = AdSlotBuilder()
                      .SetCodeId(Settings().placementCode)
                      .SetSupportDeepLink(true)
                      .SetImageAcceptedSize(1080, 1920)
                      .SetUserID("user123")
                      .SetMediaExtra("media_extra")
                      .SetOrientation(AdOrientation::Horizontal)
                      .Build();
    auto loader = AdLoader();
    auto listener = std::make_shared<RewardVideoAdListener>(this, std::move(callback), std::move(failedcallback));
    if (!loader) {
        // Going through the listener gives this case the same log, flag reset and failure callback
        // as a load that failed in the SDK.
        listener->OnError(-1, "no ad loader");
        return;
    }
    loader->LoadRewardVideoAd(slot, listener, callbackOnMainThread);
}

void SDKMGR::ShowExpressRewardAd(Callback callback, Callback failedcallback) {
    // Kept in members because the play listener needs them later, long after this call has
    // returned.
    m_FinishVedioCallback = std::move(callback);
    m_FailedVedioCallback = std::move(failedcallback);
    if (rewardAd) {
        // The world is paused before the show, so a close reported from inside that call would
        // still leave it running.
        HoldWorld(true);
        rewardAd->ShowRewardVideoAd();
        return;
    }
    engine::Log::Error("请先加载广告");
    // Nothing will ever play, so the request ends here instead of blocking every later one.
    OnVideoFailed();
}

// The order matters: finish normally shows the ad at once, so the listeners must already be
// attached to catch OnAdShow, and rewardAd must be set or ShowExpressRewardAd would treat the
// request as failed.
void SDKMGR::OnVideoLoaded(const std::shared_ptr<RewardVideoAd>& ad, const Callback& finish) {
    ad->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(this), callbackOnMainThread);
    ad->SetAgainRewardAdInteractionListener(std::make_shared<RewardAgainAdInteractionListener>(this),
                                            callbackOnMainThread);
    ad->SetDownloadListener(std::make_shared<AppDownloadListener>(this), callbackOnMainThread);
    rewardAd = ad;
    if (finish) finish();
}

void SDKMGR::OnLoadFailed(const Callback& failed) {
    // Cleared before the callback, so the caller can start a new request from inside it.
    m_IsAding = false;
    if (failed && !CallerGone()) failed();
}

// Runs the success callback while m_IsAding is still set, so a ShowRewardAd call from inside it is
// ignored. The ad is kept until its close event, and the world stays paused until then.
void SDKMGR::OnVideoComplete() {
    if (m_FinishVedioCallback && !CallerGone()) m_FinishVedioCallback();
    m_IsAding = false;
}

// Shared by skips, playback errors and a show without an ad. As in OnVideoComplete, the flag is
// cleared only after the callback.
void SDKMGR::OnVideoFailed() {
    if (m_FailedVedioCallback && !CallerGone()) m_FailedVedioCallback();
    m_IsAding = false;
}

void SDKMGR::HoldWorld(bool hold) {
    // Checked because UseSdk and a late close may come when no world exists.
    if (engine::World::Exists()) engine::World::Current().SetPaused(engine::PauseReason::Video, hold);
}

void SDKMGR::OnAdClosed() {
    HoldWorld(false);
    // With no ad held the world is still resumed, but m_IsAding is left alone, so a repeated close
    // does not release a newer request that is still loading.
    if (!rewardAd) return;
    auto ad = std::move(rewardAd);  // the SDK may still be inside this ad's call
    ad->Dispose();
    m_IsAding = false;
}

// Load listener.

void SDKMGR::RewardVideoAdListener::OnError(int, const std::string& message) {
    LogThreaded("OnRewardError: " + message + "  ", "OnRewardError: the callback runs on the main thread",
                engine::LogType::Error);
    example->OnLoadFailed(m_FailedCallback);
}

void SDKMGR::RewardVideoAdListener::OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) {
    if (!ad) {
        // A load event without an ad is handled as a failed load, so the request still ends and
        // its failure callback can run.
        OnError(-1, "loaded without an ad");
        return;
    }
    auto info = ad->GetMediaExtraInfo();
    engine::Log::Info("OnRewardVideoAdLoad info:  expireTimestamp=" + Entry(info, "expireTimestamp") +
                      ",materialMetaIsFromPreload=" + Entry(info, "materialMetaIsFromPreload"));
    LogThreaded("OnRewardVideoAdLoad ", "OnRewardVideoAdLoad: the callback runs on the main thread");
    // Usually shows the video before returning, since OnVideoLoaded runs the finish callback.
    example->OnVideoLoaded(ad, m_FinishCallback);
}

void SDKMGR::RewardVideoAdListener::OnRewardVideoCached() {
    // Only logged: the show is started by the load event, not by caching.
    LogThreaded("OnRewardVideoCached  ", "OnRewardVideoCached");
}

void SDKMGR::RewardVideoAdListener::OnRewardVideoCached(std::shared_ptr<RewardVideoAd>) {
    LogThreaded("OnRewardVideoCached RewardVideoAd ad ");
}

void SDKMGR::RewardVideoAdListener::OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd>) {}

// Play listener.

void SDKMGR::RewardAdInteractionListener::OnAdShow() { LogThreaded("rewardVideoAd show  ", "rewardVideoAd show"); }

void SDKMGR::RewardAdInteractionListener::OnAdVideoBarClick() {
    LogThreaded("rewardVideoAd bar click  ", "rewardVideoAd bar click");
}

void SDKMGR::RewardAdInteractionListener::OnAdClose() {
    LogThreaded("rewardVideoAd close  ", "rewardVideoAd close");
    // Resumes the world and disposes the ad. The ad's own call holds a reference to this listener,
    // so it outlives that dispose.
    example->OnAdClosed();
}

void SDKMGR::RewardAdInteractionListener::OnVideoComplete() {
    LogThreaded("rewardVideoAd complete  ", "rewardVideoAd complete");
    // The caller's success callback hangs on this event; the two reward events below are only
    // logged.
    example->OnVideoComplete();
}

void SDKMGR::RewardAdInteractionListener::OnVideoSkip() {
    LogThreaded("rewardVideoAd skip  ", "rewardVideoAd skip");
    // A skip counts as a failure for the caller, just like a playback error.
    example->OnVideoFailed();
}

void SDKMGR::RewardAdInteractionListener::OnVideoError() {
    LogThreaded("rewardVideoAd error  ", "rewardVideoAd error", engine::LogType::Error);
    example->OnVideoFailed();
}

void SDKMGR::RewardAdInteractionListener::OnRewardVerify(bool rewardVerify, int rewardAmount,
                                                         const std::string& rewardName, int rewardType,
                                                         float rewardPropose) {
    std::string text = VerifyText(rewardVerify, rewardAmount, rewardName);
    LogThreaded("rewardVideoAd " + text + " ", text + " rewardType:" + std::to_string(rewardType) +
                                                   " rewardPropose:" + Shortest(rewardPropose));
}

void SDKMGR::RewardAdInteractionListener::OnRewardArrived(bool isRewardValid, int rewardType,
                                                          const RewardExtraInfo& extraInfo) {
    std::string line = ArrivedText(isRewardValid, rewardType, extraInfo);
    engine::Log::Info(line);
    engine::Log::Info(line);
}

// Play-again listener.

void SDKMGR::RewardAgainAdInteractionListener::OnAdShow() { LogThreaded("again rewardVideoAd show  "); }
void SDKMGR::RewardAgainAdInteractionListener::OnAdVideoBarClick() { LogThreaded("again rewardVideoAd bar click  "); }
void SDKMGR::RewardAgainAdInteractionListener::OnVideoComplete() { LogThreaded("again rewardVideoAd complete  "); }
void SDKMGR::RewardAgainAdInteractionListener::OnVideoSkip() { LogThreaded("again rewardVideoAd skip  "); }
void SDKMGR::RewardAgainAdInteractionListener::OnVideoError() {
    LogThreaded("again rewardVideoAd error  ", {}, engine::LogType::Error);
}

void SDKMGR::RewardAgainAdInteractionListener::OnRewardVerify(bool rewardVerify, int rewardAmount,
                                                              const std::string& rewardName, int, float) {
    // Reward type and propose are left out of this line, unlike in the first viewing's log.
    LogThreaded("again rewardVideoAd " + VerifyText(rewardVerify, rewardAmount, rewardName) + " ");
}

void SDKMGR::RewardAgainAdInteractionListener::OnRewardArrived(bool isRewardValid, int rewardType,
                                                               const RewardExtraInfo& extraInfo) {
    engine::Log::Info("again " + ArrivedText(isRewardValid, rewardType, extraInfo));
}

// Download listener.

void SDKMGR::AppDownloadListener::OnDownloadActive(long, long, const std::string&, const std::string&) {
    // The download events are likewise only logged; file names and byte counts are ignored, and no
    // state of the manager changes.
    LogThreaded("下载中，点击下载区域暂停  ");
}

void SDKMGR::AppDownloadListener::OnDownloadPaused(long, long, const std::string&, const std::string&) {
    engine::Log::Info("下载暂停，点击下载区域继续  on main thread: " + MainThreadFlag() + " ");
}

void SDKMGR::AppDownloadListener::OnDownloadFailed(long, long, const std::string&, const std::string&) {
    // The empty second line is passed only to reach the log type, so a failure is written once, as
    // an Error.
    LogThreaded("下载失败，点击下载区域重新下载  ", {}, engine::LogType::Error);
}

void SDKMGR::AppDownloadListener::OnDownloadFinished(long, const std::string&, const std::string&) {
    LogThreaded("下载完成  ");
}

void SDKMGR::AppDownloadListener::OnInstalled(const std::string&, const std::string&) {
    LogThreaded("安装完成，点击下载区域打开  ");
}

}  // namespace ads
