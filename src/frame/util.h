#pragma once
// General helpers of the frame, as static functions.
#include <string>

#include "engine/application.h"

namespace frame {

class Util {
public:
    // Stored settings: each setter writes the store to disk at once; each getter returns the
    // stored value, or the given default when the key is absent or holds another kind.
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& value);

    // Platform facts (util_platform.cpp): the application's version, the engine's platform
    // value unchanged, and the platform word "IOS", "Android" or "Win".
    static std::string Version();
    static engine::RuntimePlatform GetPlatform();
    static std::string GetPlatformString();
};

}  // namespace frame
