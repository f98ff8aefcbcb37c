/*
 * Checks loading scenes from resource files and from registered functions, at once and in the
 * background. Each load should destroy the old scene's objects, spare those marked as persistent
 * and build the new ones with their fields and references filled in. The tests hold Ref handles to
 * old objects, since raw pointers could not be checked after a load. Loads that fail are told by
 * their return value and a log line.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class Marker : public Component {
public:
    std::string label;
    Ref<GameObject> buddy;
    // The buddy is given as a path, and in the Level scene it names an object that comes later in
    // the file. Such references can therefore be resolved only once the scene's objects exist.
    void ReadFields(const Fields& f) override {
        f.Get("label", label);
        f.GetRef("buddy", buddy);
    }
};

class SceneLoading : public ::testing::Test {
protected:
    // The order matters: the component type and the files are in place before a scene is loaded,
    // and the function for Empty can be registered only when the world exists. Level and Broken
    // come from files, Empty from code.
    void SetUp() override {
        ComponentRegistry::Register<Marker>("SceneTestMarker");
        WriteFile(res_ / "Scenes" / "Level.json", R"({"objects": [
            {"name": "LevelRoot", "components": [{"type": "SceneTestMarker", "label": "level", "buddy": "Other/Child"}]},
            {"name": "Other", "children": [{"name": "Child"}]}
        ]})");
        WriteFile(res_ / "Scenes" / "Broken.json", R"({"objects": [ {"name": )");
        h_ = std::make_unique<Harness>(1.0 / 60.0, res_.str());
        h_->world().scenes().Register("Empty", [] { GameObject::Create("EmptyRoot"); });
    }
    // Members are destroyed in reverse order, so the world goes before the folder it reads from.
    TempDir res_;
    std::unique_ptr<Harness> h_;
};

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto& scenes = h_->world().scenes();
    ASSERT_TRUE(scenes.LoadScene("Empty"));
    Ref<GameObject> old(GameObject::Find("EmptyRoot"));
    // Only the parent is marked as persistent; the child is there to show that its whole tree is
    // spared.
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* keptChild = GameObject::Create("KeptChild", keeper->transform());
    GameObject::DontDestroyOnLoad(keeper);
    ASSERT_TRUE(old);

    auto op = scenes.LoadSceneAsync("Level");
    ASSERT_TRUE(op);
    // Set before the first frame, so the load has no chance to activate. The progress may then
    // rise but not fall, and it stops at 0.9.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed = [&] { ++completed; };
    float last = -1;
    for (int i = 0; i < 60; ++i) {
        h_->Step();
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // While activation is held back the old scene stays whole and nothing of the new one can be
    // found.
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
    // Further frames must not report the completion a second time.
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
    // Asking for the scene that is already active is not skipped: its objects are destroyed and
    // built anew, and objects made at run time go with them.
    ASSERT_TRUE(scenes.LoadScene("Level"));
    EXPECT_FALSE(first);
    EXPECT_FALSE(madeRef);
    EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper/Late"), lateChild);
    // Destruction can wait for the end of a frame, so the persistent tree is looked up again after
    // one has passed.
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
    // An unknown name is refused right away with a null operation, so callers must check the
    // result before using it.
    EXPECT_EQ(scenes.LoadSceneAsync("Missing"), nullptr);
    h_->Step();
}

}  // namespace
