/*
 * Defines the contract between the ad manager and an advertising SDK, almost wholly as abstract
 * interfaces and plain data. A caller initialises a RewardSdk, obtains an AdNative from it and
 * passes that an AdSlot with a load listener. The listener receives either an error or a
 * RewardVideoAd, to which the caller attaches its play listeners before showing it. Disposing the
 * ad ends its use.
 */
#pragma once
// The rewarded-video advertising SDK as the ad manager sees it. The phone SDK is not available
// here; the development SDK (an on-screen stand-in) and the scripted SDK implement this.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ads {

// Privacy settings handed to the SDK at initialisation.
struct SdkCustomConfig {
    // The access flags start as false, so a permission is granted only where a caller sets it.
    bool canUseWifiState = false;
    bool canUseLocation = false;
    bool canReadAppList = false;
    bool canUsePhoneState = false;
    bool canWriteExternal = false;
    std::string macAddress;
    double latitude = 0.0;
    double longitude = 0.0;
    std::string imei;
    std::string oaid;
};

struct SdkConfig {
    std::string appId;  // the application's registration with the ad network
    std::string appName;
    SdkCustomConfig custom;
};

enum class AdOrientation { Vertical = 0, Horizontal = 1 };

// One ad request.
struct AdSlot {
    std::string codeId;
    bool supportDeepLink = false;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string userId;
    std::string mediaExtra;
    AdOrientation orientation = AdOrientation::Vertical;
};

// Each setter returns the builder itself, so calls can be chained in one expression. Fields that
// are not set keep AdSlot's defaults.
class AdSlotBuilder {
public:
    AdSlotBuilder& SetCodeId(std::string v) { slot_.codeId = std::move(v); return *this; }
    AdSlotBuilder& SetSupportDeepLink(bool v) { slot_.supportDeepLink = v; return *this; }
    AdSlotBuilder& SetImageAcceptedSize(int w, int h) { slot_.imageWidth = w; slot_.imageHeight = h; return *this; }
    AdSlotBuilder& SetUserID(std::string v) { slot_.userId = std::move(v); return *this; }
    AdSlotBuilder& SetMediaExtra(std::string v) { slot_.mediaExtra = std::move(v); return *this; }
    AdSlotBuilder& SetOrientation(AdOrientation v) { slot_.orientation = v; return *this; }
    // Returns a copy, so the builder can be changed and used again without affecting slots already
    // built.
    AdSlot Build() const { return slot_; }

private:
    AdSlot slot_;
};

// Extra information delivered with a reward.
struct RewardExtraInfo {
    std::map<std::string, std::string> values;
    std::string ToString() const;  // "{key=value, ...}"
};

// Declared ahead because the load listener and the ad's own interface refer to each other's part
// of the flow; a shared_ptr parameter needs no complete type here.
class RewardVideoAd;

class IRewardVideoAdListener {
public:
    virtual ~IRewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
    // An overload of the event above that also carries the ad. LocalRewardSdk raises both, so an
    // implementation that acts on each would act twice.
    virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
};

// Events for one shown video. LocalRewardAd reports a full viewing as verify, arrived, complete,
// and the close comes separately afterwards.
class IRewardAdInteractionListener {
public:
    virtual ~IRewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoSkip() = 0;
    virtual void OnVideoError() = 0;
    // SDKMGR only logs this event and OnRewardArrived; it runs the caller's success callback from
    // OnVideoComplete.
    virtual void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                int rewardType, float rewardPropose) = 0;
    virtual void OnRewardArrived(bool isRewardValid, int rewardType, const RewardExtraInfo& extraInfo) = 0;
};

class IAppDownloadListener {
public:
    virtual ~IAppDownloadListener() = default;
    virtual void OnIdle() = 0;
    virtual void OnDownloadActive(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadPaused(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFailed(long totalBytes, long currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFinished(long totalBytes, const std::string& fileName, const std::string& appName) = 0;
    virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

class RewardVideoAd {
public:
    virtual ~RewardVideoAd() = default;
    // Attach listeners before showing, since an SDK may report OnAdShow from inside
    // ShowRewardVideoAd, as DevRewardSdk does.
    virtual void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener,
                                                bool callbackOnMainThread) = 0;
    virtual void SetAgainRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener,
                                                     bool callbackOnMainThread) = 0;
    virtual void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener, bool callbackOnMainThread) = 0;
    virtual std::map<std::string, std::string> GetMediaExtraInfo() const = 0;
    virtual void ShowRewardVideoAd() = 0;
    // LocalRewardAd releases its listeners here and ignores later attempts to show it.
    virtual void Dispose() = 0;
};

class AdNative {
public:
    virtual ~AdNative() = default;
    // The in-process loader ignores callbackOnMainThread and answers from a coroutine on its host.
    virtual void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener,
                                   bool callbackOnMainThread) = 0;
};

class RewardSdk {
public:
    using InitCallback = std::function<void(bool success, const std::string& message)>;
    // SDKMGR owns its SDK through a pointer to this base, so destroying it correctly depends on
    // this destructor being virtual.
    virtual ~RewardSdk() = default;
    virtual void Init(const SdkConfig& config, InitCallback callback) = 0;
    virtual std::shared_ptr<AdNative> CreateAdNative() = 0;
    virtual void RequestPermissionIfNecessary() = 0;
};

}  // namespace ads
