/*
 * Drives the scene loader of a world that is stepped by hand and checks what stands in the world
 * after each load. Scenes come from resource files, a registered function and asset bundles, and
 * they are loaded through the same calls. A synchronous load is checked right after it returns,
 * while an asynchronous one needs frames until its operation reports done. Objects are found by
 * name or slash path, and Ref handles held across a load show whether the old objects were
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/bundle.h"
#include "engine/content_limits.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/web.h"
#include "support/harness.h"
#include "support/nginx_server.h"
#include "support/zip_writer.h"

using namespace engine;
using testing_support::Harness;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Scene files name this component by its registered type string. Its two fields show that a plain
// value and a reference to another object both arrive from JSON.
class Marker : public Component {
public:
    std::string label;
    Ref<GameObject> buddy;
    void ReadFields(const Fields& f) override {
        f.Get("label", label);
        // The file gives a path such as "Other/Child". LevelRoot stands before Other in the file,
        // so the path can only be resolved once the later objects exist too.
        f.GetRef("buddy", buddy);
    }
};

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Marker>("SceneTestMarker");
        WriteFile(res_ / "Scenes" / "Level.json", R"({"objects": [
            {"name": "LevelRoot", "components": [{"type": "SceneTestMarker", "label": "level", "buddy": "Other/Child"}]},
            {"name": "Other", "children": [{"name": "Child"}]}
        ]})");
        // Cut off inside an object, so parsing fails instead of yielding an empty scene.
        WriteFile(res_ / "Scenes" / "Broken.json", R"({"objects": [ {"name": )");
        h_ = std::make_unique<Harness>(1.0 / 60.0, res_.str());
        h_->world().scenes().Register("Empty", [] { GameObject::Create("EmptyRoot"); });
    }
    // Declared before the harness, so it is destroyed after it and the resource folder outlasts
    // the world that reads from it.
    TempDir res_;
    std::unique_ptr<Harness> h_;
};

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto& scenes = h_->world().scenes();
    ASSERT_TRUE(scenes.LoadScene("Empty"));
    // The Ref turns false once its object is destroyed; a raw pointer could not be tested after
    // the load.
    Ref<GameObject> old(GameObject::Find("EmptyRoot"));
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* keptChild = GameObject::Create("KeptChild", keeper->transform());
    // Only the parent is marked. The child has to survive through its place in the tree.
    GameObject::DontDestroyOnLoad(keeper);
    ASSERT_TRUE(old);

    auto op = scenes.LoadSceneAsync("Level");
    ASSERT_TRUE(op);
    // Set before the first step, so the load has no frame in which it could activate.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed = [&] { ++completed; };
    // Below zero, so a first progress of 0 passes the comparison as well.
    float last = -1;
    for (int i = 0; i < 60; ++i) {
        h_->Step();
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    // While held, the old scene is still whole and nothing of the new one can be found.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(old);
    EXPECT_EQ(GameObject::Find("LevelRoot"), nullptr);

    op->allowSceneActivation = true;
    ASSERT_TRUE(h_->RunUntil([&] { return op->isDone(); }, 5));
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(old);  // the old scene's objects are gone
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("Keeper/KeptChild"), keptChild);
    GameObject* level = GameObject::Find("LevelRoot");
    ASSERT_NE(level, nullptr);
    auto* marker = level->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->label, "level");
    EXPECT_EQ(marker->buddy.get(), GameObject::Find("Other/Child"));
    EXPECT_EQ(scenes.activeSceneName(), "Level");
    // Further frames must not call the completion callback a second time.
    h_->Step(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(SceneLoading, LoadingAgainReplacesTheSceneButKeepsPersistentObjects) {
    auto& scenes = h_->world().scenes();
    ASSERT_TRUE(scenes.LoadScene("Level"));
    Ref<GameObject> first(GameObject::Find("LevelRoot"));
    GameObject* made = GameObject::Create("MadeAtRunTime");
    Ref<GameObject> madeRef(made);
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject::DontDestroyOnLoad(keeper);
    GameObject* lateChild = GameObject::Create("Late", keeper->transform());  // joins the persistent tree
    // The same name loads afresh: the old LevelRoot is destroyed, and the one found afterwards is
    // a new object.
    ASSERT_TRUE(scenes.LoadScene("Level"));
    EXPECT_FALSE(first);
    EXPECT_FALSE(madeRef);
    EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper/Late"), lateChild);
    // Looked up again after a frame, so a removal that came late would show too.
    h_->Step();
    EXPECT_EQ(GameObject::Find("Keeper/Late"), lateChild);
}

TEST_F(SceneLoading, BadOrUnknownScenesAreLoggedAndLoadNothing) {
    auto& scenes = h_->world().scenes();
    ASSERT_TRUE(scenes.LoadScene("Empty"));
    EXPECT_FALSE(scenes.LoadScene("Broken"));
    EXPECT_TRUE(h_->log().Contains("scene file Scenes/Broken does not parse"));
    EXPECT_FALSE(scenes.LoadScene("Missing"));
    EXPECT_TRUE(h_->log().Contains("scene \"Missing\" is neither registered nor in the resources"));
    // An unknown name gives no operation at all, so callers have to check for null before they use
    // it.
    EXPECT_EQ(scenes.LoadSceneAsync("Missing"), nullptr);
    h_->Step();
}

// A scene bundle as quizbolt-pack writes it, with one scene that uses a template of its own.
testing_support::ZipEntries SceneBundle(const std::string& arenaScene) {
    // Only the arena scene varies. The broken neighbour is there in every bundle and must not keep
    // the bundle or its other scene from loading.
    return {{"Prefabs/Gate.json", R"({"name": "Gate", "children": [{"name": "Bar"}]})"},
            {"Scenes/Arena.json", arenaScene},
            {"Scenes/Broken.json", R"({"objects": [ {"name": )"}};
}

// The second root takes its children from the template but its own name, so the template's
// Gate/Bar is found as ArenaGate/Bar.
const char* const kArena = R"({"objects": [
    {"name": "ArenaRoot", "components": [{"type": "SceneTestMarker", "label": "arena", "buddy": "ArenaGate/Bar"}]},
    {"template": "Prefabs/Gate", "name": "ArenaGate"}
]})";

// Brings a bundle in as the game does, through a web request; empty when it did not come.
std::shared_ptr<AssetBundle> Fetch(Harness& h, const std::string& url) {
    auto request = WebRequest::GetAssetBundle(url);
    request->Send();
    if (!h.RunUntilReal([&] { return request->isDone(); }, 20)) return nullptr;
    return request->assetBundle();
}

TEST_F(SceneLoading, ASceneFromABundleLoadsAsynchronouslyLikeABuiltInOne) {
    TempDir served;
    ASSERT_TRUE(testing_support::WriteZip(served / "allscene.ab", SceneBundle(kArena)));
    testing_support::NginxServer nginx(served.path());
    ASSERT_TRUE(nginx.running());
    struct Case {
        std::string where, url, name;
    };
    // The two rounds also differ in how they ask for the scene: by short name and by full path
    // with extension. The active scene name is the one that was asked for.
    const Case cases[] = {
        {"on disk", (served / "allscene.ab").string(), "Arena"},
        {"from nginx", nginx.Url("/allscene.ab"), "Scenes/Arena.json"},
    };
    auto& scenes = h_->world().scenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(scenes.LoadScene("Empty"));
        EXPECT_FALSE(scenes.Exists("Arena"));
        auto bundle = Fetch(*h_, c.url);
        ASSERT_NE(bundle, nullptr);
        // Fetching the bundle is enough to make its scenes known; nothing is added by hand here.
        EXPECT_TRUE(scenes.Exists("Scenes/Arena"));

        auto op = scenes.LoadSceneAsync(c.name);
        ASSERT_TRUE(op);
        op->allowSceneActivation = false;
        h_->Step(10);
        EXPECT_FLOAT_EQ(op->progress(), 0.9f);
        EXPECT_NE(GameObject::Find("EmptyRoot"), nullptr);
        op->allowSceneActivation = true;
        ASSERT_TRUE(h_->RunUntil([&] { return op->isDone(); }, 5));
        EXPECT_EQ(GameObject::Find("EmptyRoot"), nullptr);
        GameObject* root = GameObject::Find("ArenaRoot");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetComponent<Marker>()->label, "arena");
        EXPECT_EQ(root->GetComponent<Marker>()->buddy.get(), GameObject::Find("ArenaGate/Bar"));  // the bundle's template
        EXPECT_EQ(scenes.activeSceneName(), c.name);

        // A released bundle's scenes are gone with it.
        bundle->Unload();
        EXPECT_FALSE(scenes.Exists("Arena"));
        EXPECT_EQ(scenes.LoadSceneAsync("Arena"), nullptr);
    }
}

TEST_F(SceneLoading, AHostileSceneFromABundleIsRefusedAndTheLoadedSceneStays) {
    std::string deep = R"({"objects": [)";
    // The bound is inclusive, so nesting goes one past the limit: a limit of 3 would give 4
    // objects. The brackets are closed again, so the JSON is well formed and only its depth is at
    // fault.
    for (int i = 0; i <= limits::kTemplateDepth; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i <= limits::kTemplateDepth; ++i) deep += "]}";
    deep += "]}";
    std::string many = R"({"objects": [)";
    // One object more than allowed, with a comma before each but the first: a limit of 2 would
    // give {},{},{}.
    for (int i = 0; i <= limits::kTemplateObjects; ++i) many += (i ? "," : "") + std::string("{}");
    many += "]}";
    struct Case {
        std::string what, scene, line;
    };
    const Case cases[] = {
        {"not JSON", R"({"objects": [ {"name": )", "scene file bundle:Scenes/Arena.json does not parse"},
        {"too deep", deep, "template bundle:Scenes/Arena.json: objects nested deeper than"},
        {"too many objects", many, "template bundle:Scenes/Arena.json: more than"},
        {"a missing template", R"({"objects": [{"template": "Prefabs/Nothing"}]})",
         "scene bundle:Scenes/Arena.json: the template \"Prefabs/Nothing\" of a root object cannot be loaded"},
    };
    auto& scenes = h_->world().scenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(scenes.LoadScene("Empty"));
        auto bundle = AssetBundle::LoadFromMemory(testing_support::MakeZip(SceneBundle(c.scene)), "bundle");
        ASSERT_NE(bundle, nullptr);
        // A bundle opened from memory is handed to the loader explicitly here, unlike the fetched
        // one above.
        scenes.AddSceneBundle(bundle);
        // The name exists, so there is an operation. The failure shows only as it runs: it ends as
        // done, yet the old scene and its name stay.
        auto op = scenes.LoadSceneAsync("Arena");
        ASSERT_TRUE(op);
        ASSERT_TRUE(h_->RunUntil([&] { return op->isDone(); }, 10));
        EXPECT_TRUE(h_->log().ContainsPrefix(c.line)) << h_->log().Texts().back();
        EXPECT_NE(GameObject::Find("EmptyRoot"), nullptr);
        EXPECT_EQ(scenes.activeSceneName(), "Empty");
        // Without this, a later case could pass on a line logged by an earlier one.
        h_->log().Clear();
    }
}

}  // namespace
