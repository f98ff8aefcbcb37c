// Bundles: a zip archive read from memory, and every asset of it in each typed form.
#include "engine/audio.h"
#include "engine/bundle.h"
#include "engine/template.h"
#include "engine/texture.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(bundle) {
    fuzzing::Engine();
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<unsigned char>(data, data + size), "fuzz.ab");
    if (!bundle) return 0;
    fuzzing::Executed();
    bundle->GetAllScenePaths();
    for (const std::string& asset : bundle->GetAllAssetNames()) {
        bundle->LoadText(asset);
        bundle->LoadTemplate(asset);
        bundle->LoadAudioClip(asset);
        if (auto texture = bundle->LoadTexture(asset)) texture->DeclaredSize();
    }
    engine::AssetBundleManifest::FromBundle(*bundle);
    return 0;
}
