#include "ads/ad_settings.h"

#include "ads/dev_reward_sdk.h"
#include "ads/scripted_reward_sdk.h"

namespace ads {
namespace {
AdMode g_mode = AdMode::Interactive;
}

void SetAdMode(AdMode mode) { g_mode = mode; }
AdMode GetAdMode() { return g_mode; }

std::optional<AdMode> ParseAdMode(std::string_view text) {
    if (text == "interactive") return AdMode::Interactive;
    if (text == "complete") return AdMode::Complete;
    if (text == "skip") return AdMode::Skip;
    if (text == "fail") return AdMode::Fail;
    return std::nullopt;
}

AdSettings& Settings() {
    static AdSettings settings;
    return settings;
}

std::unique_ptr<RewardSdk> MakeRewardSdk(AdMode mode, engine::Component& host) {
    switch (mode) {
        case AdMode::Complete: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::Complete);
        case AdMode::Skip: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::Skip);
        case AdMode::Fail: return std::make_unique<ScriptedRewardSdk>(host, ScriptedOutcome::LoadError);
        case AdMode::Interactive: break;
    }
    return std::make_unique<DevRewardSdk>(host);
}

}  // namespace ads
