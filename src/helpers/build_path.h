#pragma once
// Where content lives: the device's resource folder, its web-loader form, the packaged folder,
// the remote resource server and the platform's manifest name. Only builds strings.
#include <optional>
#include <string>

#include "engine/application.h"

namespace helpers {

// Remote resource servers per platform family; deployment settings with development defaults.
// A base carries no trailing slash (one given is dropped) because the folders add "/...".
struct RemoteBases {
    std::string lan = "http://192.168.1.100:8642";           // desktop players, editors, Android
    std::string ios = "https://quizbolt-content.example.com/quizbolt";  // cloud storage + product folder
    std::string loopback = "http://127.0.0.1:8642";          // every other platform

    // Reads "lan", "ios" and "loopback" text keys of a JSON object; other keys are ignored.
    // False and an error line when the text is not such an object.
    bool ApplyConfig(const std::string& jsonText, const std::string& origin);
    // The deployment's built-in config "JSON/RemoteBases", when it is there.
    void LoadFromResources();
};

// "IOS", "Android" or "Win".
std::string PlatformWord(engine::RuntimePlatform platform);

class BuildPath {
public:
    static BuildPath& _Instance();

    std::string ResourceFolder() const;
    std::string WWWResourceFolder() const;
    std::string FileStreamFolder() const;
    std::string FileNetFolder() const;
    std::string ManifestName() const;

    // Made once per world, with the built-in config applied.
    static RemoteBases& remoteBases();
    // The base a platform downloads from; --remote-base, when given, serves every platform.
    static std::string RemoteBase(engine::RuntimePlatform platform);

private:
    BuildPath() = default;
};

class PlatformManifest {
public:
    // "OSX", "Windows", "IOS", "Android", or nothing for every other platform.
    static std::optional<std::string> GetMainManifest(engine::RuntimePlatform platform);
};

}  // namespace helpers
