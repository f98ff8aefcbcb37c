#include "ads/ad_settings.h"

#include "ads/dev_reward_sdk.h"
#include "ads/scripted_reward_sdk.h"
#include "engine/world.h"

namespace ads {
AdSettings& Settings() { return engine::World::Current().Owned<AdSettings>(); }

std::unique_ptr<RewardSdk> MakeRewardSdk(engine::AdsMode mode, engine::Component& host) {
    switch (mode) {
        case engine::AdsMode::Complete: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::Complete);
        case engine::AdsMode::Skip: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::Skip);
        case engine::AdsMode::Fail: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::LoadError);
        // Interactive leaves the switch and reaches the return below, as would a value outside the
        // enum.
        case engine::AdsMode::Interactive: break;
    }
    return std::make_unique<DevRewardSdk>(host);
}

}  // namespace ads
