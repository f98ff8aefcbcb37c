// Platform manifests: the JSON of "AssetBundleManifest", its dependency walk and its text form.
#include "engine/bundle.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(manifest) {
    fuzzing::Engine();
    auto manifest = engine::AssetBundleManifest::Parse(fuzzing::Text(data, size), "fuzz");
    if (!manifest) return 0;
    fuzzing::Executed();
    for (const std::string& bundle : manifest->GetAllAssetBundles()) manifest->GetAllDependencies(bundle);
    // What it writes reads back as the same manifest.
    auto again = engine::AssetBundleManifest::Parse(manifest->ToJson(), "fuzz again");
    if (!again || again->ToJson() != manifest->ToJson()) __builtin_trap();
    return 0;
}
