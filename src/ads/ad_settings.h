#pragma once
// Which rewarded-video SDK the ad manager talks to, and the account data it passes.
#include <memory>
#include <string>

#include "engine/launch_options.h"

namespace engine {
class Component;
}

namespace ads {

class RewardSdk;

struct AdSettings {
    std::string placementCode = "945000001";  // nine digits, the development placement
    std::string appId = "5000001";            // the development application registration
    std::string appName = "Quizbolt";
    float loadSeconds = 0.5f;   // how long the development SDK takes to load a video
    float videoSeconds = 5.0f;  // how long its video runs
};
AdSettings& Settings();

// The SDK for a launch mode; its routines run on host. Interactive is the on-screen development
// SDK; the others play a fixed outcome without drawing (tests, headless runs): every video is
// watched, skipped, or fails to load.
std::unique_ptr<RewardSdk> MakeRewardSdk(engine::AdsMode mode, engine::Component& host);

}  // namespace ads
