/*
 * Builds the local, packaged and remote folder strings for the running platform. Every folder is a
 * base followed by the same platform subfolder, so content has the same layout in each place.
 * Remote bases start from built-in defaults, are overlaid once per world by the resource config,
 * and give way to the launch option.
 */
#include "helpers/build_path.h"

#include <nlohmann/json.hpp>

#include "engine/launch_options.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace helpers {
namespace {

using engine::RuntimePlatform;

// Removes every slash at the end, so a base of slashes alone becomes empty.
std::string WithoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Starts and ends with a slash, as in "/AssetsResources/IOS/": bases must not end in one, and file
// names can be appended directly.
std::string Folder(RuntimePlatform platform) { return "/AssetsResources/" + PlatformWord(platform) + "/"; }

}  // namespace

bool RemoteBases::ApplyConfig(const std::string& jsonText, const std::string& origin) {
    // With exceptions turned off, malformed text comes back as a discarded value, tested on the
    // next line.
    auto j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return engine::Log::Failure("remote base config " + origin + " is not a JSON object");
    }
    // Keys are applied independently. A missing key or one that is not text leaves its base as it
    // was, and the others still take effect.
    for (auto [key, target] : {std::pair{"lan", &lan}, {"ios", &ios}, {"loopback", &loopback}}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            engine::Log::Error("remote base config " + origin + ": \"" + key + "\" must be text");
            continue;
        }
        *target = WithoutTrailingSlash(it->get<std::string>());
    }
    return true;
}

void RemoteBases::LoadFromResources() {
    // Without the resource, or when it is not a JSON object, the defaults stay in force.
    if (auto text = engine::Resources::LoadText("JSON/RemoteBases")) ApplyConfig(*text, "JSON/RemoteBases");
}

// macOS and the editors fall under "Win" here, unlike in GetMainManifest, so the two names are not
// interchangeable.
std::string PlatformWord(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::IPhone: return "IOS";
        case RuntimePlatform::Android: return "Android";
        default: return "Win";
    }
}

BuildPath& BuildPath::_Instance() {
    static BuildPath instance;  // holds nothing: every answer is built from the platform
    return instance;
}

RemoteBases& BuildPath::remoteBases() {
    auto& bases = engine::WorldValue<struct RemoteBasesKey, std::optional<RemoteBases>>();
    // An empty optional means this world has not asked yet. The defaults are created before
    // loading because the config may name only some of the bases.
    if (!bases) {
        bases.emplace();
        bases->LoadFromResources();
    }
    return *bases;
}

std::string BuildPath::RemoteBase(RuntimePlatform platform) {
    const std::string& given = engine::LaunchOptions::Current().remoteBase;
    // Checked first, so with the option given the config is not consulted.
    if (!given.empty()) return WithoutTrailingSlash(given);
    const RemoteBases& b = remoteBases();
    switch (platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::Android: return b.lan;
        case RuntimePlatform::IPhone: return b.ios;
        default: return b.loopback;
    }
}

std::string BuildPath::ResourceFolder() const {
    return engine::Application::persistentDataPath() + Folder(engine::Application::platform());
}

std::string BuildPath::WWWResourceFolder() const {
    RuntimePlatform p = engine::Application::platform();
    std::string prefix = p == RuntimePlatform::Android ? "file://" : "";
    return prefix + engine::Application::persistentDataPath() + Folder(p);
}

std::string BuildPath::FileStreamFolder() const {
    RuntimePlatform p = engine::Application::platform();
    bool phone = p == RuntimePlatform::Android || p == RuntimePlatform::IPhone;
    return (phone ? "" : "file://") + engine::Application::streamingAssetsPath() + Folder(p);
}

std::string BuildPath::FileNetFolder() const {
    RuntimePlatform p = engine::Application::platform();
    return RemoteBase(p) + Folder(p);
}

// Gives "Win" on Windows, where GetMainManifest gives "Windows".
std::string BuildPath::ManifestName() const { return PlatformWord(engine::Application::platform()); }

std::optional<std::string> PlatformManifest::GetMainManifest(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer: return "OSX";
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor: return "Windows";
        case RuntimePlatform::IPhone: return "IOS";
        case RuntimePlatform::Android: return "Android";
        default: return std::nullopt;
    }
}

}  // namespace helpers
