/*
 * Builds the test client's settings in layers: empty strings, then the JSON resource, then the
 * environment for the two credentials. NetConfig keeps the result with the engine's world and
 * hands out a reference, so a change made through it is seen by later callers.
 */
#include "services/net/net_settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace services {
namespace {

constexpr const char* kResource = "JSON/NetSettings";

void Read(const nlohmann::json& j, const char* key, std::string& target) {
    auto it = j.find(key);
    // A missing key is no error: the target keeps its value.
    if (it == j.end()) return;
    if (it->is_string()) target = it->get<std::string>();
    else engine::Log::Error(std::string(kResource) + ": \"" + key + "\" is not a string");
}

void FromEnvironment(const char* name, std::string& target) {
    // A variable set to an empty text counts as unset and does not wipe the file's value.
    if (const char* value = std::getenv(name); value && *value) target = value;
}

}  // namespace

NetSettings NetSettings::Load() {
    NetSettings s;
    std::optional<nlohmann::json> j = engine::Resources::LoadJson(kResource);  // logs what is wrong
    if (j && !j->is_object()) engine::Log::Error(std::string(kResource) + " is not a JSON object");
    if (j && j->is_object()) {
        Read(*j, "publicSite", s.publicSite);
        Read(*j, "gameServer", s.gameServer);
        Read(*j, "authKey", s.authKey);
        Read(*j, "testUser", s.testUser);
        Read(*j, "testPassword", s.testPassword);
    }
    // Outside the block above, so the credentials arrive even when the resource cannot be used.
    FromEnvironment("QUIZBOLT_AUTH_KEY", s.authKey);
    FromEnvironment("QUIZBOLT_TEST_PASSWORD", s.testPassword);
    return s;
}

NetSettings& NetConfig() {
    auto& loaded = engine::WorldValue<struct NetSettingsKey, std::optional<NetSettings>>();
    // A load that gave empty values still fills the optional, so it is not repeated on each call.
    if (!loaded) loaded = NetSettings::Load();
    return *loaded;
}

}  // namespace services
