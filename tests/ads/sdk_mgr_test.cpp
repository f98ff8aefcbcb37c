/*
 * Drives the rewarded-video manager through a stepped world and checks what its callers, its log
 * and its state flags show. One fixture installs a scripted SDK whose outcome a test picks; the
 * other installs the development SDK, which is worked by simulated time, keys and taps. A test
 * makes a request, steps frames so that the SDK can answer, then compares the recorded callbacks.
 * Both fixtures install their SDK before Init, so that it is the one initialised. The last suite
 * installs none and checks which SDK the launch options select.
 */
#include "ads/sdk_mgr.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ad_settings.h"
#include "ads/dev_reward_sdk.h"
#include "ads/scripted_reward_sdk.h"
#include "engine/input.h"
#include "support/harness.h"

namespace {

using ads::ScriptedOutcome;
using ads::SDKMGR;

// The ad manager on a scripted SDK, with a record of what the callers saw.
class AdManager : public ::testing::Test {
protected:
    void SetUp() override {
        mgr = SDKMGR::Instance();
        auto owned = std::make_unique<ads::ScriptedRewardSdk>(*mgr, ScriptedOutcome::Complete);
        // The raw pointer is taken before the move empties owned. From UseSdk on the manager owns
        // the SDK, so this pointer is valid only while the manager keeps it.
        sdk = owned.get();
        mgr->UseSdk(std::move(owned));
        mgr->Init();
        h.Step();
    }
    void Request() {
        mgr->ShowRewardAd([this] { Seen("success"); }, [this] { Seen("failure"); });
    }
    // Takes its snapshots inside the callback, because a few frames later the close has been
    // logged and the pause lifted, and a test could no longer tell which came first.
    void Seen(const std::string& what) {
        events.push_back(what);
        closedBeforeCallback = h.log().Contains("rewardVideoAd close  on main thread: True");
        pausedAtCallback = h.world().paused();
    }

    testing_support::Harness h;
    SDKMGR* mgr = nullptr;
    ads::ScriptedRewardSdk* sdk = nullptr;
    std::vector<std::string> events;
    bool closedBeforeCallback = false;
    bool pausedAtCallback = false;
};

TEST_F(AdManager, InitialisesWithThePrivacyConfigurationAndMakesTheLoader) {
    EXPECT_TRUE(h.log().Contains("SDKMGR Init"));
    // The line is run together without separators: a label, the flag as True, a second label, then
    // the SDK's own message.
    EXPECT_TRUE(h.log().Contains("SDK初始化成功TrueSDK初始化成功信息development SDK ready"));
    const auto& c = sdk->config();
    EXPECT_EQ(c.appId, ads::Settings().appId);
    // The flags are joined by "or", so a single permission switched on fails the check.
    EXPECT_FALSE(c.custom.canUseWifiState || c.custom.canUseLocation || c.custom.canReadAppList ||
                 c.custom.canUsePhoneState || c.custom.canWriteExternal);
    EXPECT_DOUBLE_EQ(c.custom.latitude, 19.9);
    EXPECT_DOUBLE_EQ(c.custom.longitude, 116.4);
    EXPECT_TRUE(c.custom.macAddress.empty() && c.custom.imei.empty() && c.custom.oaid.empty());
}

// SetUp has already initialised once with success, so this is a second Init on the same manager.
// The scripted outcome is still Complete, which is why the request ends in success although
// initialisation failed.
TEST_F(AdManager, FailedInitialisationIsLoggedAndRequestsStillWork) {
    sdk->SetInitSucceeds(false);
    mgr->Init();
    h.Step();
    EXPECT_TRUE(h.log().ContainsPrefix("SDK初始化失败FalseSDK初始化失败信息"));
    Request();
    h.Step(3);
    EXPECT_EQ(events, std::vector<std::string>{"success"});
}

// One row: the outcome to play, the single word Seen must record, and a complete log line showing
// that the request took the intended path.
struct OutcomeCase {
    ScriptedOutcome outcome;
    const char* expected;
    const char* line;
};

// AdManager already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AdOutcome : public AdManager, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdOutcome, EachAcceptedRequestEndsInExactlyOneCallbackAndFreesTheManager) {
    sdk->SetOutcome(GetParam().outcome);
    Request();
    // The manager is busy from the call itself, before a frame has run.
    EXPECT_TRUE(mgr->IsAding());
    h.Step(5);
    // Comparing the whole list catches a missing callback as well as a repeated or wrong one.
    EXPECT_EQ(events, std::vector<std::string>{GetParam().expected});
    EXPECT_TRUE(h.log().Contains(GetParam().line));
    EXPECT_FALSE(mgr->IsAding());
    EXPECT_FALSE(mgr->HoldsVideo());
    EXPECT_FALSE(h.world().paused()) << "the game goes on once the video is gone";
    // An empty list passes too, so an outcome that yields no video needs no branch of its own.
    for (const auto& ad : sdk->ads()) EXPECT_TRUE(ad->disposed());

    // A busy manager drops requests without a word, so the count reaching 2 proves that the first
    // request really let go of it.
    sdk->SetOutcome(ScriptedOutcome::Complete);
    Request();
    h.Step(5);
    EXPECT_EQ(events.size(), 2u) << "a new request is accepted afterwards";
}

// The load failure row expects a line from the loader's error callback, while the other three
// expect lines from the video's listener.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdOutcome,
    ::testing::Values(OutcomeCase{ScriptedOutcome::Complete, "success", "rewardVideoAd complete  on main thread: True"},
                      OutcomeCase{ScriptedOutcome::Skip, "failure", "rewardVideoAd skip  on main thread: True"},
                      OutcomeCase{ScriptedOutcome::PlaybackError, "failure", "rewardVideoAd error  on main thread: True"},
                      OutcomeCase{ScriptedOutcome::LoadError, "failure",
                                  "OnRewardError: scripted load failure  on main thread: True"}));

// Success must arrive while the video is still up. The two snapshots from Seen show that at the
// callback no close had been logged and the world was still paused.
TEST_F(AdManager, CompletedVideoPaysBeforeTheCloseAndIsDisposedByIt) {
    Request();
    h.Step(3);
    ASSERT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_FALSE(closedBeforeCallback);
    EXPECT_TRUE(pausedAtCallback) << "the video still covers the game when it pays";
    auto texts = h.log().Texts();
    // Gives the index of the first equal line, or texts.size() when there is none, so an absent
    // earlier line fails its comparison.
    auto at = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) - texts.begin(); };
    EXPECT_LT(at("rewardVideoAd show  on main thread: True"), at("rewardVideoAd verify:True amount:1 name:coin on main thread: True"));
    EXPECT_LT(at("rewardVideoAd complete  on main thread: True"), at("rewardVideoAd close  on main thread: True"));
    // Contains matches a complete line, so this is a second, plain line beside the one that
    // carries the thread flag.
    EXPECT_TRUE(h.log().Contains("rewardVideoAd close"));
    EXPECT_TRUE(h.log().Contains("verify:True amount:1 name:coin rewardType:0 rewardPropose:1"));
    EXPECT_TRUE(h.log().ContainsPrefix("OnRewardVideoAdLoad info:  expireTimestamp="));
    EXPECT_TRUE(h.log().Contains("OnRewardVideoAdLoad on main thread: True"));
    // The arrival is logged twice for one video while events holds one success: a repeated arrival
    // does not pay again.
    EXPECT_EQ(h.log().Count("OnRewardArrived verify:True rewardType:0 extraInfo:{reward_amount=1, reward_name=coin} on main thread: True"), 2);
}

// Dropped means no log line, no request to the SDK and neither of the second caller's callbacks,
// even after the first request has finished.
TEST_F(AdManager, SecondRequestWhileOneRunsIsDroppedSilently) {
    Request();
    auto linesBefore = h.log().Texts().size();
    mgr->ShowRewardAd([this] { Seen("second success"); }, [this] { Seen("second failure"); });
    EXPECT_EQ(h.log().Texts().size(), linesBefore);
    EXPECT_EQ(sdk->requests().size(), 1u);
    h.Step(5);
    EXPECT_EQ(events, std::vector<std::string>{"success"});
}

// The failure argument is left out, so the manager holds an empty function for it. Calling an
// empty std::function throws, hence the skip has to pass over it and still end the request.
TEST_F(AdManager, SkipWithoutFailureCallbackJustReturnsToIdle) {
    sdk->SetOutcome(ScriptedOutcome::Skip);
    mgr->ShowRewardAd([this] { Seen("success"); });
    h.Step(5);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(mgr->IsAding());
}

// LoadExpressRewardAd loads without showing, so the video stays held until something replaces it.
// The second load disposes it within the call, before a frame is stepped.
TEST_F(AdManager, EveryLoadBuildsTheSameRequestAndDisposesAHeldVideo) {
    mgr->LoadExpressRewardAd([] {});
    h.Step(2);
    ASSERT_TRUE(mgr->HoldsVideo());
    // Copied now, because back() can name a newer video once the second load has answered.
    auto first = sdk->ads().back();
    mgr->LoadExpressRewardAd([] {});
    EXPECT_TRUE(first->disposed());
    h.Step(2);
    ASSERT_EQ(sdk->requests().size(), 2u);
    for (const auto& slot : sdk->requests()) {
        EXPECT_EQ(slot.codeId, ads::Settings().placementCode);
        EXPECT_EQ(slot.codeId.size(), 9u);
        EXPECT_TRUE(slot.supportDeepLink);
        EXPECT_EQ(slot.imageWidth, 1080);
        EXPECT_EQ(slot.imageHeight, 1920);
        EXPECT_EQ(slot.userId, "user123");
        EXPECT_EQ(slot.mediaExtra, "media_extra");
        EXPECT_EQ(slot.orientation, ads::AdOrientation::Horizontal);
    }
    EXPECT_GE(sdk->permissionRequests(), 2);
}

// The held video carries a separate play-again listener, whose events are logged with an "again"
// prefix and change nothing else. They are fired by hand between the showing and the scripted
// outcome, so a stray callback or state change would show up before the real success arrives.
TEST_F(AdManager, PlayAgainListenerNeverCallsBack) {
    Request();
    h.Step();  // loaded and shown; the outcome comes next frame
    ASSERT_TRUE(mgr->HoldsVideo());
    auto* again = sdk->ads().back()->againListener();
    ASSERT_NE(again, nullptr);
    again->OnAdShow();
    again->OnVideoComplete();
    again->OnVideoSkip();
    again->OnVideoError();
    again->OnAdClose();
    // Amount and name differ from the scripted reward of 1 coin, so the line below can come only
    // from this call.
    again->OnRewardVerify(true, 5, "gold", 1, 0.5f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(mgr->IsAding());
    EXPECT_TRUE(mgr->HoldsVideo());
    EXPECT_TRUE(h.log().Contains("again rewardVideoAd complete  on main thread: True"));
    EXPECT_TRUE(h.log().Contains("again rewardVideoAd verify:True amount:5 name:gold on main thread: True"));
    // Holds although the "again" line contains these words, since complete lines are compared.
    EXPECT_FALSE(h.log().Contains("rewardVideoAd complete"));
    h.Step(2);
    EXPECT_EQ(events, std::vector<std::string>{"success"});
}

// Showing before the load has answered fails on the spot: the callback passed here runs within the
// call, the first request's callbacks stay unused, and the manager is free again without a frame
// being stepped.
TEST_F(AdManager, ShowWithNoHeldVideoFailsTheRequestInsteadOfHanging) {
    Request();  // the load has not answered yet: nothing is held
    mgr->ShowExpressRewardAd([this] { Seen("early success"); }, [this] { Seen("early failure"); });
    EXPECT_TRUE(h.log().Contains("请先加载广告"));
    EXPECT_EQ(events, std::vector<std::string>{"early failure"});
    EXPECT_FALSE(mgr->IsAding());
}

TEST_F(AdManager, ThreadFlagReadsFalseOffTheMainThread) {
    SDKMGR::RewardVideoAdListener listener(mgr, {}, {});
    // The join ends the thread before the log is read, so the checks below cannot run ahead of the
    // write.
    std::thread([&] { listener.OnRewardVideoCached(); }).join();
    EXPECT_TRUE(h.log().Contains("OnRewardVideoCached  on main thread: False"));
    // Off the main thread only the flagged line is written; the plain line appears after the same
    // call on the main thread.
    EXPECT_FALSE(h.log().Contains("OnRewardVideoCached"));
    listener.OnRewardVideoCached();
    EXPECT_TRUE(h.log().Contains("OnRewardVideoCached  on main thread: True"));
    EXPECT_TRUE(h.log().Contains("OnRewardVideoCached"));
    mgr->OnCallbackThreadChange(false);
    EXPECT_TRUE(h.log().Contains("callbackOnMainThread = False"));
    mgr->OnCallbackThreadChange(true);
}

TEST_F(AdManager, DownloadListenerLines) {
    SDKMGR::AppDownloadListener l(mgr);
    l.OnIdle();
    l.OnDownloadActive(10, 5, "a.apk", "A");
    l.OnDownloadPaused(10, 5, "a.apk", "A");
    l.OnDownloadFailed(10, 5, "a.apk", "A");
    l.OnDownloadFinished(10, "a.apk", "A");
    l.OnInstalled("a.apk", "A");
    EXPECT_TRUE(h.log().Contains("下载中，点击下载区域暂停  on main thread: True"));
    // The trailing space belongs to the text: complete lines are compared, so trimming it would
    // break the match.
    EXPECT_TRUE(h.log().Contains("下载暂停，点击下载区域继续  on main thread: True "));
    EXPECT_TRUE(h.log().Contains("下载失败，点击下载区域重新下载  on main thread: True"));
    EXPECT_TRUE(h.log().Contains("下载完成  on main thread: True"));
    EXPECT_TRUE(h.log().Contains("安装完成，点击下载区域打开  on main thread: True"));
    for (const auto& line : h.log().Lines()) {
        // rfind from position 0 is a starts-with test. The check above has made sure that such a
        // line exists, so the loop does reach the type comparison.
        if (line.text.rfind("下载失败", 0) == 0) {
            EXPECT_EQ(line.type, engine::LogType::Error);
        }
    }
}

// The on-screen development SDK, driven by frames, keys and taps.
class DevAds : public ::testing::Test {
protected:
    // Unlike the scripted fixture this one also makes a request, so each test starts with a video
    // loading.
    void SetUp() override {
        mgr = SDKMGR::Instance();
        auto owned = std::make_unique<ads::DevRewardSdk>(*mgr);
        sdk = owned.get();
        mgr->UseSdk(std::move(owned));
        mgr->Init();
        h.Step();
        mgr->ShowRewardAd([this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
    }
    // Presses and releases pointer 0 in the middle of the rectangle, both within one frame: {100,
    // 200, 40, 20} is tapped at (120, 210).
    void Tap(const engine::Rect& r) {
        h.world().input().Push(engine::PointerEvent{engine::PointerEvent::Type::Down, {r.x + r.w / 2, r.y + r.h / 2}, 0});
        h.world().input().Push(engine::PointerEvent{engine::PointerEvent::Type::Up, {r.x + r.w / 2, r.y + r.h / 2}, 0});
        h.Step();
    }
    // Worked out from the current screen size, so the taps follow the buttons instead of relying
    // on fixed coordinates.
    ads::DevRewardSdk::Layout layout() {
        return ads::DevRewardSdk::LayoutFor(h.world().screenWidth(), h.world().screenHeight());
    }

    testing_support::Harness h;
    SDKMGR* mgr = nullptr;
    ads::DevRewardSdk* sdk = nullptr;
    std::vector<std::string> events;
};

// Nothing shows after 0.3 s and the video plays after 0.7 s, so the loading delay must stay
// between the two. Payment comes at the end of the video, but the video stays held and the world
// paused until the close button is tapped.
TEST_F(DevAds, WatchedToTheEndPaysThenTheCloseButtonEndsIt) {
    h.StepSeconds(0.3);
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Hidden) << "loading takes a moment";
    h.StepSeconds(0.4);
    ASSERT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Playing);
    EXPECT_TRUE(h.log().Contains("rewardVideoAd show  on main thread: True"));
    EXPECT_TRUE(h.world().paused());
    h.world().input().Push(engine::KeyEvent{"Return", true});  // nothing to close while the video runs
    h.Step();
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Playing);
    h.StepSeconds(ads::Settings().videoSeconds + 0.1);
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Ended);
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_TRUE(mgr->HoldsVideo());
    h.StepSeconds(3.0);
    EXPECT_TRUE(h.world().paused()) << "the end card still covers the game";
    Tap(layout().close);
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Hidden);
    EXPECT_FALSE(h.world().paused());
    EXPECT_FALSE(mgr->HoldsVideo());
    EXPECT_FALSE(mgr->IsAding());
}

// A skip goes straight to Hidden, with no end card to close, and the close is still logged.
TEST_F(DevAds, SkipButtonFailsTheRequest) {
    h.StepSeconds(1.0);
    ASSERT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Playing);
    Tap(layout().skip);
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Hidden);
    EXPECT_TRUE(h.log().Contains("rewardVideoAd close  on main thread: True"));
    EXPECT_FALSE(mgr->IsAding());
}

TEST_F(DevAds, EscapeSkipsAndTheOverlayTakesEveryKey) {
    h.StepSeconds(1.0);
    bool keyReachedGame = false;
    // The assignment is also the return value, so the handler notes the key and returns true in
    // one expression.
    h.world().input().AddKeyHandler([&](const engine::KeyEvent&) { return keyReachedGame = true; }, 0);
    h.world().input().Push(engine::KeyEvent{"5", true});
    h.Step();
    EXPECT_FALSE(keyReachedGame);
    h.world().input().Push(engine::KeyEvent{"Escape", true});
    h.Step();
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
}

TEST_F(DevAds, LoadFailureModeFailsTheRequest) {
    h.StepSeconds(1.0);
    // The request made by SetUp has to end first, since a busy manager would drop the next one.
    // Its failure is then cleared from events, so the one checked below comes from the load.
    h.world().input().Push(engine::KeyEvent{"Escape", true});
    h.Step();
    events.clear();
    sdk->SetFailLoads(true);
    mgr->ShowRewardAd([this] { events.push_back("success"); }, [this] { events.push_back("failure"); });
    h.StepSeconds(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_EQ(sdk->stage(), ads::DevRewardSdk::Stage::Hidden);
    EXPECT_FALSE(mgr->IsAding());
}

// The outcome is compared only when scripted is true; in the other row it is a filler.
struct ModeCase {
    engine::AdsMode mode;
    bool scripted;
    ScriptedOutcome outcome;
};

class LaunchMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LaunchMode, PicksTheSdkTheCommandLineAsksFor) {
    testing_support::Harness h;
    // Set before the manager is asked for its SDK, because the choice follows this option.
    engine::LaunchOptions::Current().ads = GetParam().mode;
    SDKMGR* mgr = SDKMGR::Instance();
    // The cast gives null for another SDK type, which tells the two kinds apart.
    auto* scripted = dynamic_cast<ads::ScriptedRewardSdk*>(&mgr->Sdk());
    ASSERT_EQ(scripted != nullptr, GetParam().scripted);
    if (scripted) {
        EXPECT_EQ(scripted->outcome(), GetParam().outcome);
    } else {
        EXPECT_NE(dynamic_cast<ads::DevRewardSdk*>(&mgr->Sdk()), nullptr);
    }
}

// Fail stands for a failed load, not for an error during playback.
INSTANTIATE_TEST_SUITE_P(Modes, LaunchMode,
                         ::testing::Values(ModeCase{engine::AdsMode::Interactive, false, ScriptedOutcome::Complete},
                                           ModeCase{engine::AdsMode::Complete, true, ScriptedOutcome::Complete},
                                           ModeCase{engine::AdsMode::Skip, true, ScriptedOutcome::Skip},
                                           ModeCase{engine::AdsMode::Fail, true, ScriptedOutcome::LoadError}));

}  // namespace
