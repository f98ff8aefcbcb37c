/*
 * Decides whether bytes or a file can serve as the platform manifest. Both entry points load a
 * bundle and hand it to Refusal, which stops at the first problem and returns it as text; an empty
 * text means accepted.
 */
#include "content/manifest_check.h"

#include "content/resource_names.h"
#include "engine/bundle.h"

namespace content {

namespace {

std::string Refusal(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& origin) {
    if (!bundle) return origin + " is not a bundle";
    auto manifest = engine::AssetBundleManifest::FromBundle(*bundle);
    if (!manifest) return origin + " holds no bundle manifest";
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        // The dependencies are checked together with the bundle itself, because a dependency need
        // not be listed as a bundle of its own. A manifest that lists no bundles passes.
        std::vector<std::string> names = manifest->GetDirectDependencies(name);
        names.push_back(name);
        for (const std::string& listed : names)
            if (std::string why = BundleNameRefusal(listed); !why.empty())
                return origin + " lists the bundle " + listed + ": " + why;
    }
    return {};
}

}  // namespace

std::string ManifestRefusal(std::vector<unsigned char> bytes, const std::string& origin) {
    return Refusal(engine::AssetBundle::LoadFromMemory(std::move(bytes), origin), origin);
}

std::string ManifestFileRefusal(const std::string& path) {
    return Refusal(engine::AssetBundle::LoadFromFile(path), path);
}

}  // namespace content
