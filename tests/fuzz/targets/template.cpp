// Templates: parsed, checked, built into the scene (components and their fields), destroyed.
#include "engine/object.h"
#include "engine/template.h"
#include "fuzz/target.h"
#include "support/harness.h"

QUIZBOLT_FUZZ_TARGET(template) {
    testing_support::Harness& engine = fuzzing::Engine();
    auto t = engine::Template::Parse(fuzzing::Text(data, size), "fuzz");
    if (!t) return 0;
    fuzzing::Executed();
    if (engine::GameObject* go = engine::GameObject::Instantiate(*t)) engine::GameObject::Destroy(go);
    engine.Step();
    return 0;
}
