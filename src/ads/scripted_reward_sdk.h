#pragma once
// An SDK that plays one fixed outcome, a frame after each step, and draws nothing.
#include "ads/local_reward_sdk.h"

namespace ads {

enum class ScriptedOutcome { Complete, Skip, PlaybackError, LoadError };

class ScriptedRewardSdk : public LocalRewardSdk {
public:
    ScriptedRewardSdk(engine::Component& host, ScriptedOutcome outcome) : LocalRewardSdk(host), outcome_(outcome) {}
    void SetOutcome(ScriptedOutcome outcome) { outcome_ = outcome; }
    ScriptedOutcome outcome() const { return outcome_; }

protected:
    void Load(std::shared_ptr<IRewardVideoAdListener> listener) override;
    void Show(std::shared_ptr<LocalRewardAd> ad) override;

private:
    ScriptedOutcome outcome_;
};

}  // namespace ads
