#pragma once
// Which rewarded-video SDK the ad manager talks to, and the account data it passes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace ads {

class RewardSdk;

// Interactive: the on-screen development SDK. The others play a fixed outcome without drawing
// anything (tests, headless runs): every video is watched, skipped, or fails to load.
enum class AdMode { Interactive, Complete, Skip, Fail };

void SetAdMode(AdMode mode);
AdMode GetAdMode();
// "interactive", "complete", "skip", "fail"; empty for anything else.
std::optional<AdMode> ParseAdMode(std::string_view text);

struct AdSettings {
    std::string placementCode = "945000001";  // nine digits, the development placement
    std::string appId = "5000001";            // the development application registration
    std::string appName = "Quizbolt";
    float loadSeconds = 0.5f;   // how long the development SDK takes to load a video
    float videoSeconds = 5.0f;  // how long its video runs
};
AdSettings& Settings();

// The SDK for a mode; its routines run on host.
std::unique_ptr<RewardSdk> MakeRewardSdk(AdMode mode, engine::Component& host);

}  // namespace ads
