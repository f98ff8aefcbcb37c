/*
 * Answers a load after one frame and plays a shown ad to its chosen outcome one frame later,
 * always ending with a close. Load and Show each read outcome_ when called, so changing it in
 * between affects the showing.
 */
#include "ads/scripted_reward_sdk.h"

#include "engine/object.h"

namespace ads {
namespace {

// Load passes the protected DeliverLoaded as a function pointer because this free function could
// not name it.
engine::Routine FinishLoad(std::shared_ptr<IRewardVideoAdListener> listener, std::shared_ptr<LocalRewardAd> ad,
                           void (*deliver)(IRewardVideoAdListener&, const std::shared_ptr<LocalRewardAd>&)) {
    co_await engine::Wait::NextFrame();
    if (ad)
        deliver(*listener, ad);
    else
        listener->OnError(40001, "scripted load failure");
}

engine::Routine Play(std::shared_ptr<LocalRewardAd> ad, ScriptedOutcome outcome) {
    co_await engine::Wait::NextFrame();
    ad->ReportShown();
    if (outcome == ScriptedOutcome::Complete)
        ad->ReportWatched();
    else if (outcome == ScriptedOutcome::PlaybackError)
        ad->ReportPlaybackError();
    else
        ad->ReportSkipped();
    ad->ReportClosed();
}

}  // namespace

void ScriptedRewardSdk::Load(std::shared_ptr<IRewardVideoAdListener> listener) {
    auto ad = outcome_ == ScriptedOutcome::LoadError ? nullptr : NewAd();
    host().StartCoroutine(FinishLoad(std::move(listener), std::move(ad), &LocalRewardSdk::DeliverLoaded));
}

void ScriptedRewardSdk::Show(std::shared_ptr<LocalRewardAd> ad) { host().StartCoroutine(Play(std::move(ad), outcome_)); }

}  // namespace ads
