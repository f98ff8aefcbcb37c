/*
 * Fills the resource folder of a running engine, either with small hand-made zip bundles and a
 * manifest or with shipped content packed by pack::Pack. Folder and manifest name both come from
 * BuildPath. The helpers check with ASSERT, which on failure leaves only the helper, so the
 * calling test runs on.
 */
#include "content_fixture.h"

#include <nlohmann/json.hpp>

#include "content/local_asset_bundle.h"
#include "content/node_pool_mgr.h"
#include "engine/bundle.h"
#include "engine/register_components.h"
#include "helpers/build_path.h"
#include "pack/pack.h"

namespace content_testing {

ContentTest::ContentTest(std::string resources) : h(1.0 / 60.0, std::move(resources)) {
    engine::RegisterComponents();
}

std::string ContentTest::RF() const { return helpers::BuildPath::_Instance().ResourceFolder(); }

void ContentTest::WriteBundle(const std::string& name, const testing_support::ZipEntries& entries) {
    fs::path file = RF() + name;
    // A bundle name may hold folders, as in "ui/quizbolt.ab", and these must exist before the zip
    // is written.
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(testing_support::WriteZip(file, entries)) << file;
}

void ContentTest::WriteManifest(const std::map<std::string, std::vector<std::string>>& bundles) {
    engine::AssetBundleManifest manifest;
    for (auto& [name, deps] : bundles) manifest.Add(name, std::string(32, 'a'), deps);
    // The manifest is stored as a bundle too: a zip whose one entry is the JSON.
    WriteBundle(helpers::BuildPath::_Instance().ManifestName(), {{"AssetBundleManifest.json", manifest.ToJson()}});
}

void ContentTest::PackShippedContent(const std::vector<std::string>& bundles) {
    std::string source = testing_support::SourceResources();
    auto shipped = nlohmann::json::parse(testing_support::ReadFile(fs::path(source) / "../tools/pack/bundlemap.json"));
    nlohmann::json map = nlohmann::json::object();
    for (auto& name : bundles) {
        // Must come before the lookup, because operator[] on a non-const json object would insert
        // a null for an unknown name.
        ASSERT_TRUE(shipped.contains(name)) << name;
        map[name] = shipped[name];
    }
    fs::path mapFile = fs::path(h.dataDir()) / "bundlemap.json";
    testing_support::WriteFile(mapFile, map.dump());
    pack::Options options;
    options.contentDir = source;
    options.bundleMap = mapFile.string();
    options.outDir = RF();
    options.platform = helpers::BuildPath::_Instance().ManifestName();
    std::string error;
    ASSERT_TRUE(pack::Pack(options, error)) << error;
}

void ContentTest::StepUntil(const std::function<bool()>& cond, int maxFrames) {
    ASSERT_TRUE(h.RunUntil(cond, maxFrames));
}

}  // namespace content_testing
