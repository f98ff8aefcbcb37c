/*
 * Turns manifest JSON into a map from bundle name to hash and direct dependencies, answers lookups
 * on it, and writes it back as text. FromBundle takes the text out of a bundle and passes it to
 * Parse, unless it equals the last text accepted. Parse returns a complete manifest or null, as
 * the first bad entry ends the reading. Lookups match names exactly and answer an unknown name
 * with an empty result. Add fills a manifest entry by entry, for ToJson to write.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <set>

#include "engine/bundle.h"
#include "engine/content_limits.h"
#include "engine/json_text.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kManifestAsset = "AssetBundleManifest";

std::shared_ptr<AssetBundleManifest> Reject(const std::string& origin, const std::string& reason) {
    return Log::Failure("bundle manifest " + origin + " cannot be read: " + reason, nullptr);
}

}  // namespace

// Both letter cases pass, and nothing here changes them, so a hash is kept and returned exactly as
// written. The unsigned char parameter matters: isxdigit is undefined for negative char values.
bool AssetBundleManifest::IsHash(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromBundle(const AssetBundle& bundle) {
    // LoadText gives only a warning line for a missing asset; a bundle without a manifest is an
    // error, so it is tested first.
    if (!bundle.Contains(kManifestAsset)) {
        return Log::Failure("bundle " + bundle.name() + " holds no asset \"" + kManifestAsset + "\"", nullptr);
    }
    auto text = bundle.LoadText(kManifestAsset);
    if (!text) return nullptr;
    // The last manifest read, by its text; a refused text is parsed (and logged) each time.
    static std::mutex guard;
    // One pair for the whole process: lastText and last are read and replaced together under
    // guard, so they always belong to each other.
    static std::string lastText;
    static std::shared_ptr<AssetBundleManifest> last;
    {
        std::lock_guard lock(guard);
        // The test on last keeps an empty text from matching the initial lastText and returning
        // null without an error line.
        if (last && lastText == *text) return last;
    }
    // Parsed outside the lock, so two threads may parse the same text at once; whichever stores
    // last is kept.
    auto manifest = Parse(*text, bundle.name());
    if (manifest) {
        std::lock_guard lock(guard);
        // Moving the text is possible only now that Parse has finished with it.
        lastText = std::move(*text);
        last = manifest;
    }
    return manifest;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(const std::string& json, const std::string& origin) {
    std::string why;
    auto parsed = ParseJson(json, why);
    if (!parsed) return Reject(origin, why.empty() ? "not JSON" : why);
    const nlohmann::json& root = *parsed;
    // Order matters: operator[] on a const json object is undefined for a missing key, so contains
    // goes before each access, here and for the entries below.
    if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_object())
        return Reject(origin, "no \"bundles\" object");
    auto manifest = std::make_shared<AssetBundleManifest>();
    std::size_t listed = 0;
    for (auto& [name, entry] : root["bundles"].items()) {
        if (!entry.is_object() || !entry.contains("hash") || !entry["hash"].is_string() ||
            !IsHash(entry["hash"].get<std::string>()))
            return Reject(origin, "bundle \"" + name + "\" has no hash of 32 hexadecimal digits");
        Entry e{entry["hash"].get<std::string>(), {}};
        if (entry.contains("dependencies")) {
            const auto& deps = entry["dependencies"];
            if (!deps.is_array() || !std::all_of(deps.begin(), deps.end(), [](auto& d) { return d.is_string(); }))
                return Reject(origin, "bundle \"" + name + "\" has dependencies that are not a list of names");
            if (deps.size() > static_cast<std::size_t>(limits::kBundleDependencies))
                return Reject(origin, "bundle \"" + name + "\" lists more than " +
                                          std::to_string(limits::kBundleDependencies) + " dependencies");
            // Repeated names count each time. With 1024 allowed per bundle and 262144 in all, 256
            // full bundles just fit, and one more name refuses the manifest.
            listed += deps.size();
            if (listed > static_cast<std::size_t>(limits::kManifestDependencies))
                return Reject(origin, "more than " + std::to_string(limits::kManifestDependencies) +
                                          " dependencies in all");
            e.dependencies.reserve(deps.size());
            for (auto& d : deps) e.dependencies.push_back(d.get<std::string>());
        }
        manifest->bundles_.emplace(name, std::move(e));
    }
    return manifest;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(bundles_.size());
    for (auto& [name, e] : bundles_) names.push_back(name);
    return names;
}

std::string AssetBundleManifest::GetAssetBundleHash(const std::string& bundle) const {
    auto it = bundles_.find(bundle);
    return it == bundles_.end() ? std::string() : it->second.hash;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    auto it = bundles_.find(bundle);
    return it == bundles_.end() ? std::vector<std::string>() : it->second.dependencies;
}

// If a needs b and c, b needs d, and c needs d and a, then a gives b, c, d: the second d and the
// way back to a are already in seen.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    // Breadth first: direct dependencies before theirs.
    std::vector<std::string> order;
    std::set<std::string> seen{bundle};
    std::deque<std::string> queue{bundle};
    while (!queue.empty()) {
        auto it = bundles_.find(queue.front());
        queue.pop_front();
        // A dependency without an entry of its own stays in the result but leads no further.
        if (it == bundles_.end()) continue;
        for (const std::string& dep : it->second.dependencies) {
            // Names are marked when queued, not when visited, so each enters the queue once and a
            // cycle cannot keep the loop running.
            if (!seen.insert(dep).second) continue;
            order.push_back(dep);
            queue.push_back(dep);
        }
    }
    return order;
}

bool AssetBundleManifest::Add(const std::string& bundle, const std::string& hash,
                              std::vector<std::string> dependencies) {
    if (!IsHash(hash)) {
        return Log::Failure("bundle manifest: hash \"" + hash + "\" of " + bundle + " is not 32 hexadecimal digits");
    }
    // Replaces the whole entry, so earlier dependencies are dropped, not merged.
    bundles_[bundle] = Entry{hash, std::move(dependencies)};
    return true;
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::object();
    // Each inner pair starts with a string, which makes nlohmann build an object rather than an
    // array. A bundle without dependencies gets an empty list.
    for (auto& [name, e] : bundles_) bundles[name] = {{"hash", e.hash}, {"dependencies", e.dependencies}};
    // With the replace handler, invalid UTF-8 in a name becomes the replacement character; the
    // default handler would throw.
    return nlohmann::json{{"bundles", bundles}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace engine
