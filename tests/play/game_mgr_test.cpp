/*
 * Tests the game manager without a scene: its published instance, delayed callbacks, success flag
 * and root objects. The fixture's harness advances 0.1 s a frame, so a delay in seconds becomes a
 * number of steps. Warnings are read from the harness's log, which tests clear where older lines
 * could blur a count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/template.h"
#include "engine/time.h"
#include "play/game_mgr.h"
#include "play/register_components.h"
#include "support/harness.h"

using engine::GameObject;
using play::GameMgr;

namespace {

class GameMgrTest : public ::testing::Test {
protected:
    // Must stay above mgr, whose initializer already creates an object in the world that the
    // harness provides.
    testing_support::Harness h{0.1};
    GameMgr* mgr = GameObject::Create("GameMgr")->AddComponent<GameMgr>();
};

TEST(GameMgrInstance, PublishedOnCreationAndEmptyOnceGone) {
    testing_support::Harness h;
    EXPECT_EQ(GameMgr::Instance(), nullptr);
    GameObject* go = GameObject::Create("GameMgr");
    GameMgr* mgr = go->AddComponent<GameMgr>();
    EXPECT_EQ(GameMgr::Instance(), mgr);
    GameObject::Destroy(go);
    // The destroyed object goes away during a frame, so the instance is read only after a step.
    h.Step();
    EXPECT_EQ(GameMgr::Instance(), nullptr);
}

TEST(GameMgrInstance, RegisteredUnderItsClassName) {
    testing_support::Harness h;
    play::RegisterComponents();
    auto made = engine::ComponentRegistry::Create("GameMgr");
    // The registry hands back a component of a general type, so the cast shows which class the
    // name is tied to.
    EXPECT_NE(dynamic_cast<GameMgr*>(made.get()), nullptr);
}

TEST_F(GameMgrTest, DelayedCallbackRunsOnceAfterItsGameTime) {
    int calls = 0;
    mgr->StartCoroutine(GameMgr::DelayCallbackCoroutine(1.0f, [&] { ++calls; }));
    // Nine frames make 0.9 s, just short of the delay. The tenth reaches it, and thirty more show
    // that the callback does not repeat.
    h.Step(9);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
    h.Step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(GameMgrTest, DelayedCallbackNeverRunsWhileTimeStands) {
    engine::Time::SetTimeScale(0.0f);
    int calls = 0;
    engine::RoutineHandle handle = mgr->DelayCallback(1.0f, [&] { ++calls; });
    // At scale zero 200 frames add no game time, so the routine stays pending. Once the scale is
    // back it needs the full ten frames.
    h.Step(200);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(handle.IsRunning());
    engine::Time::SetTimeScale(1.0f);
    h.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(GameMgrTest, DelayWithoutCallbackOnlyWaits) {
    // A null callback is allowed. The wait of 0.5 s takes five frames, so it is still running
    // after four.
    engine::RoutineHandle handle = mgr->DelayCallback(0.5f, nullptr);
    h.Step(4);
    EXPECT_TRUE(handle.IsRunning());
    h.Step(1);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(GameMgrTest, DelayedCallbackEndsWithTheManager) {
    int calls = 0;
    mgr->DelayCallback(1.0f, [&] { ++calls; });
    GameObject::Destroy(mgr->gameObject());
    // Two seconds pass, twice the delay, so a routine that outlived its manager would have fired.
    h.Step(20);
    EXPECT_EQ(calls, 0);
}

// The line is logged with the value held before the call, so setting true first logs False.
TEST_F(GameMgrTest, IsSucessLogsThePreviousValue) {
    mgr->SetIsSucess(true);
    EXPECT_TRUE(h.log().Contains("IsSucess:False"));
    EXPECT_TRUE(mgr->IsSucess());
    h.log().Clear();
    mgr->SetIsSucess(false);
    EXPECT_TRUE(h.log().Contains("IsSucess:True"));
    EXPECT_FALSE(mgr->IsSucess());
}

TEST_F(GameMgrTest, MissingRootsAreWarnedAndStoredEmpty) {
    // A row joins a setter, its getter and the expected warning, so the same steps can run for all
    // three roots.
    struct Case {
        std::function<void(GameMgr*, GameObject*)> set;
        std::function<GameObject*(GameMgr*)> get;
        const char* warning;
    };
    const Case cases[] = {
        {[](GameMgr* m, GameObject* o) { m->SetGameRoot(o); }, [](GameMgr* m) { return m->gameroot(); },
         "_gameroot is null"},
        {[](GameMgr* m, GameObject* o) { m->SetPlayersRoot(o); }, [](GameMgr* m) { return m->playersroot(); },
         "_playersroot is null"},
        {[](GameMgr* m, GameObject* o) { m->SetTipsRoot(o); }, [](GameMgr* m) { return m->tipsroot(); },
         "_playersroot is null"}};
    for (const Case& c : cases) {
        GameObject* root = GameObject::Create("root");
        c.set(mgr, root);
        EXPECT_EQ(c.get(mgr), root);
        // Two rows share one warning text, so the log is emptied before the null call to make a
        // count of exactly one meaningful.
        h.log().Clear();
        c.set(mgr, nullptr);
        EXPECT_EQ(h.log().Count(c.warning), 1) << c.warning;
        // Null replaces the old root; the warning does not stop the assignment.
        EXPECT_EQ(c.get(mgr), nullptr);
    }
}

// Adding a second object under a used name changes nothing, and an unknown name reads as null.
TEST_F(GameMgrTest, FirstModuleRootWins) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    mgr->AddModuleRoot("enemies", first);
    mgr->AddModuleRoot("enemies", second);
    EXPECT_EQ(mgr->GetModuleRoot("enemies"), first);
    EXPECT_EQ(mgr->GetModuleRoot("players"), nullptr);
}

TEST_F(GameMgrTest, AddToModuleRootReparentsOrWarns) {
    GameObject* root = GameObject::Create("root");
    GameObject* item = GameObject::Create("item");
    mgr->AddModuleRoot("items", root);
    mgr->AddToModuleRoot("items", item);
    EXPECT_EQ(item->transform()->parent(), root->transform());

    GameObject* loose = GameObject::Create("loose");
    // With no root under that name the object is left where it was, and the warning ends with the
    // name asked for.
    mgr->AddToModuleRoot("nothing", loose);
    EXPECT_TRUE(h.log().Contains("_root is null:nothing"));
    EXPECT_EQ(loose->transform()->parent(), nullptr);
}

// A destroyed root reads as null and not as a stale pointer, so adding to it takes the same
// warning path as a name that was never added.
TEST_F(GameMgrTest, ModuleRootReadsEmptyOnceDestroyed) {
    GameObject* root = GameObject::Create("root");
    mgr->AddModuleRoot("items", root);
    GameObject::Destroy(root);
    h.Step();
    EXPECT_EQ(mgr->GetModuleRoot("items"), nullptr);
    mgr->AddToModuleRoot("items", GameObject::Create("item"));
    EXPECT_TRUE(h.log().Contains("_root is null:items"));
}

}  // namespace
