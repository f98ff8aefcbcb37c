// Scene files of a scene bundle: checked whole, their templates expanded, built in place of the
// loaded scene, and replaced again.
#include "engine/bundle.h"
#include "engine/scene.h"
#include "fuzz/target.h"
#include "support/harness.h"
#include "support/zip_writer.h"

QUIZBOLT_FUZZ_TARGET(scene) {
    testing_support::Harness& engine = fuzzing::Engine();
    auto bundle = engine::AssetBundle::LoadFromMemory(
        testing_support::MakeZip({{"Scenes/Fuzz.json", fuzzing::Text(data, size)}}), "fuzz");
    if (!bundle) return 0;
    engine::SceneManager& scenes = engine.world().scenes();
    scenes.AddSceneBundle(bundle);
    fuzzing::Executed();
    scenes.LoadScene("Fuzz");
    engine.Step();
    scenes.Register("FuzzEmpty", [] {});
    scenes.LoadScene("FuzzEmpty");
    engine.Step();
    return 0;
}
