/*
 * Plays the game scene from its file and follows the state machine, the global events and the
 * manager's roots from the start to the reward. The event log subscribes before the scene starts,
 * so events sent during the start are counted as well. Time moves in frames of 0.05 s, which lets
 * the delays of three and five seconds be checked from both sides. The later tests start copies of
 * the scene with one object cut out and expect warnings while the game still reaches Match.
 */
#include <gtest/gtest.h>

#include <map>

#include "content/node_pool_mgr.h"
#include "engine/camera.h"
#include "engine/events.h"
#include "game/game_define.h"
#include "pages/text_tips.h"
#include "pages/tips_mgr.h"
#include "play/game.h"
#include "play/game_mgr.h"
#include "play/game_state_mgr.h"
#include "play/game_ui.h"
#include "scene/joystick.h"
#include "support/game_scene.h"

using engine::GameObject;
using play::GameMgr;
using play::GameStateMgr;
namespace State = game::GameDefine;

namespace {

// Counts the scene's global events and notes the state each one found.
struct EventLog {
    std::map<std::string, int> count;
    std::map<std::string, int> stateAt;
    void Watch(const std::string& name) {
        // The handler keeps a pointer to this log and its own copy of the name, so the log has to
        // stay in place while events can fire.
        engine::EventDispatcher::AddListener<>(name, this, [this, name] {
            ++count[name];
            // Read inside the handler, so it tells whether the event came before or after the
            // state value changed. A repeated event overwrites the earlier note.
            stateAt[name] = GameStateMgr::Instance()->GetGameState();
        });
    }
};

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Watching has to begin before the scene starts: the prepare event is sent during the
        // start and would be missed later.
        for (const char* e : {"GAME_MSG_PREPAREGAME", "GAME_MSG_READYGO", "GAME_MSG_GAMESUCESS", "GAME_MSG_PAUSEGAME",
                              "GAME_MSG_STOPUPDATECAMERA"})
            events.Watch(e);
        ASSERT_TRUE(testing_support::StartGameScene(h));
        mgr = GameMgr::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests use mgr without
        // checking it again.
        ASSERT_NE(mgr, nullptr);
    }
    int state() const { return GameStateMgr::Instance()->GetGameState(); }

    testing_support::Harness h{0.05};
    EventLog events;
    GameMgr* mgr = nullptr;
};

TEST_F(GameSceneTest, StartsInMatchWithTheSceneWiredToTheManager) {
    EXPECT_EQ(state(), State::GameState::Match);
    EXPECT_EQ(h.log().Count("match enter"), 1);
    EXPECT_TRUE(h.log().Contains("StateMatch;Match"));
    for (const char* line : {"StatePrepare", "StateEnd", "StateReward"}) EXPECT_TRUE(h.log().Contains(line)) << line;
    EXPECT_EQ(GameStateMgr::Instance()->stateCount(), 6u);
    // The start has already announced the prepare step by the time Match is current, while the
    // ready event waits for the Start state.
    EXPECT_EQ(events.count["GAME_MSG_PREPAREGAME"], 1);
    EXPECT_EQ(events.count["GAME_MSG_READYGO"], 0);

    play::Game* g = mgr->Game();
    ASSERT_NE(g, nullptr);
    // Comparing with Find by path shows that the manager holds the scene's own objects and not new
    // ones.
    EXPECT_EQ(mgr->gameroot(), g->gameObject());
    ASSERT_NE(mgr->MainCamera(), nullptr);
    EXPECT_EQ(mgr->MainCamera()->name(), "Main Camera");
    EXPECT_EQ(mgr->playersroot(), GameObject::Find("GameRoot/playersroot"));
    EXPECT_EQ(mgr->tipsroot(), GameObject::Find("GameUI/Tips"));
    EXPECT_EQ(mgr->GetModuleRoot("Effect"), GameObject::Find("GameRoot/EffectRoot"));
    EXPECT_EQ(mgr->GetModuleRoot("ArrowRoot"), GameObject::Find("GameRoot/ArrRoot"));
    ASSERT_TRUE(g->m_Joystick);
    EXPECT_TRUE(g->m_Joystick->m_IsController);

    GameObject* born = GameObject::Find("GameRoot/BornRoot");
    ASSERT_NE(born, nullptr);
    // Born positions follow the order of BornRoot's children. The sizes are compared first, so
    // that the loop below reads matching indexes.
    ASSERT_EQ(g->m_BornPosList.size(), static_cast<size_t>(born->transform()->childCount()));
    ASSERT_GE(g->m_BornPosList.size(), 2u);
    for (size_t i = 0; i < g->m_BornPosList.size(); ++i)
        EXPECT_EQ(g->m_BornPosList[i], born->transform()->GetChild(static_cast<int>(i))->position());

    // Three different numbers, so that swapped axes would show.
    g->SetSpherePos(1, 2, 3);
    EXPECT_EQ(g->GetSpherePos(), glm::vec3(1, 2, 3));
    ASSERT_NE(pages::TipsMgr::Instance(), nullptr);
    EXPECT_TRUE(pages::TipsMgr::Instance()->m_TextTipsItem);
    // These are warnings that an absent object or prefab produces; a complete scene must log none
    // of them.
    for (const char* bad : {"m_GameUI is null", "_gameroot is null", "_playersroot is null", "m_TextTipsItem is null"})
        EXPECT_FALSE(h.log().Contains(bad)) << bad;
}

// A change to the current state is refused: neither the state's exit nor its enter runs.
TEST_F(GameSceneTest, ChangeToTheCurrentStateIsRefused) {
    auto* sm = GameStateMgr::Instance();
    sm->ChangeGameState(State::GameState::Match);
    EXPECT_TRUE(h.log().Contains("Match状态转换失败:Match"));
    // The one line comes from the scene's start. The refused change must not add a second.
    EXPECT_EQ(h.log().Count("match enter"), 1);
    EXPECT_FALSE(sm->CheckChangeState(State::GameState::Match));

    sm->ChangeGameState(State::GameState::Start);
    EXPECT_EQ(events.count["GAME_MSG_READYGO"], 1);
    sm->ChangeGameState(State::GameState::Start);
    EXPECT_TRUE(h.log().Contains("Start状态转换失败:Start"));
    EXPECT_EQ(events.count["GAME_MSG_READYGO"], 1);
    // Start has not been left yet, so its exit line must be absent here; the change to Playing
    // below brings it.
    EXPECT_FALSE(h.log().Contains("ExitState Start"));
    EXPECT_EQ(sm->GetGameState(), State::GameState::Start);

    sm->ChangeGameState(State::GameState::Playing);
    EXPECT_TRUE(h.log().Contains("ExitState Start"));
    EXPECT_TRUE(h.log().Contains("StatePlaying EnterState StartGame"));
    // The machine also goes back: Playing to Prepare and on to Match are accepted, and entering
    // Match again runs its enter code a second time.
    sm->ChangeGameState(State::GameState::Prepare);
    EXPECT_TRUE(h.log().Contains("StatePlaying ExitState"));
    sm->ChangeGameState(State::GameState::Match);
    EXPECT_TRUE(h.log().Contains("---------------------------------Prepare ExitState"));
    EXPECT_EQ(h.log().Count("match enter"), 2);
}

TEST_F(GameSceneTest, FailedGameEndsAtOnceAndRewardsThreeSecondsLater) {
    mgr->FailedGame();
    EXPECT_EQ(state(), State::GameState::End);
    EXPECT_EQ(events.count["GAME_MSG_PAUSEGAME"], 1);
    // End is entered with the success flag false, so no success is announced.
    EXPECT_EQ(events.count["GAME_MSG_GAMESUCESS"], 0);
    EXPECT_TRUE(h.log().Contains("IsSucess:False"));
    EXPECT_FALSE(mgr->IsSucess());

    // 58 frames make 2.9 s and four more reach 3.1 s, so the three-second delay is closed in with
    // two frames to spare on either side.
    h.StepSeconds(2.9);
    EXPECT_EQ(state(), State::GameState::End);
    EXPECT_EQ(events.count["GAME_MSG_STOPUPDATECAMERA"], 0);
    h.StepSeconds(0.2);
    EXPECT_EQ(state(), State::GameState::Reward);
    EXPECT_EQ(events.count["GAME_MSG_STOPUPDATECAMERA"], 1);
    // The camera event finds End still current, so it has to be sent before the state value moves
    // to Reward.
    EXPECT_EQ(events.stateAt["GAME_MSG_STOPUPDATECAMERA"], State::GameState::End);
    EXPECT_EQ(events.count["GAME_MSG_GAMESUCESS"], 0);
}

TEST_F(GameSceneTest, WinGameRewardsFiveSecondsLaterWithoutPassingEnd) {
    // Playing is entered first so that the wait after the win can be told apart from End: the
    // state must stay Playing until the reward.
    GameStateMgr::Instance()->ChangeGameState(State::GameState::Playing);
    mgr->WinGame();
    EXPECT_TRUE(mgr->IsSucess());
    EXPECT_TRUE(h.log().Contains("IsSucess:False"));
    EXPECT_EQ(events.count["GAME_MSG_PAUSEGAME"], 1);
    // Brackets the five-second delay in the same way, at 4.9 s and 5.1 s.
    h.StepSeconds(4.9);
    EXPECT_EQ(state(), State::GameState::Playing);
    h.StepSeconds(0.2);
    EXPECT_EQ(state(), State::GameState::Reward);
    EXPECT_TRUE(h.log().Contains("StatePlaying ExitState"));
    // The success event comes with entering End, and the camera event was seen with End still
    // current. A win goes from Playing straight to Reward, so neither is sent.
    EXPECT_EQ(events.count["GAME_MSG_GAMESUCESS"], 0);
    EXPECT_EQ(events.count["GAME_MSG_STOPUPDATECAMERA"], 0);
}

TEST_F(GameSceneTest, EnteringEndAfterAWinAnnouncesTheSuccess) {
    // The flag has to be set before the change, as it decides whether entering End announces a
    // success.
    mgr->SetIsSucess(true);
    GameStateMgr::Instance()->ChangeGameState(State::GameState::End);
    EXPECT_EQ(events.count["GAME_MSG_GAMESUCESS"], 1);
}

TEST_F(GameSceneTest, TheEndSequencesClearTheTips) {
    auto* tips = pages::TipsMgr::Instance();
    tips->ShowTextTips("a");
    tips->ShowTextTips("b");
    mgr->FailedGame();
    // Clearing hides the items but does not destroy them: an entry in the list must still be
    // alive, and inactive.
    for (auto& t : tips->m_TextItemList) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->GetIsShow());
        EXPECT_FALSE(t->gameObject()->activeSelf());
    }
}

TEST_F(GameSceneTest, GameUIForwardsPlayToItsListedComponents) {
    play::GameUI* holder = mgr->Game()->m_GameUI.get();
    ASSERT_NE(holder, nullptr);
    auto* tips = pages::TipsMgr::Instance();
    // The size is asserted before the first element is read. The tips manager is the only
    // component listed, so its playing flag shows whether a call was forwarded.
    ASSERT_EQ(holder->m_UIObject.size(), 1u);
    EXPECT_EQ(holder->m_UIObject[0].get(), tips);

    holder->StartPlay();
    EXPECT_TRUE(tips->GetIsPlaying());
    holder->StopPlay();
    EXPECT_FALSE(tips->GetIsPlaying());
    // Play is started again and a tip shown, so that Clear has both something to stop and
    // something to hide.
    holder->StartPlay();
    tips->ShowTextTips("a");
    holder->Clear();
    EXPECT_FALSE(tips->GetIsPlaying());
    ASSERT_EQ(tips->m_TextItemList.size(), 1u);
    EXPECT_FALSE(tips->m_TextItemList[0]->GetIsShow());
}

TEST_F(GameSceneTest, ClearModuleRootReturnsEveryChildToThePoolLastFirst) {
    GameObject* effects = mgr->GetModuleRoot("Effect");
    ASSERT_NE(effects, nullptr);
    // The pool is shared by the whole program, so it is emptied before the counts and again at the
    // end.
    content::NodePoolMgr::m_GameObjectList().clear();
    GameObject* a = GameObject::Create("Spark(Clone)", effects->transform());
    GameObject* b = GameObject::Create("Spark(Clone)", effects->transform());
    mgr->ClearModuleRoot("Effect");
    EXPECT_EQ(effects->transform()->childCount(), 0);
    // The pool's key is the object's name without its (Clone) ending, so both children land under
    // Spark.
    auto& idle = content::NodePoolMgr::m_GameObjectList()["Spark"];
    ASSERT_EQ(idle.size(), 2u);
    // The second child comes first in the pool, since the root is emptied from its last child
    // backwards.
    EXPECT_EQ(idle[0].get(), b);
    EXPECT_EQ(idle[1].get(), a);
    EXPECT_FALSE(a->activeSelf());

    // An unknown root name gives a warning and nothing more.
    mgr->ClearModuleRoot("NoSuchRoot");
    EXPECT_TRUE(h.log().Contains("_root is null"));
    content::NodePoolMgr::m_GameObjectList().clear();
}

TEST_F(GameSceneTest, RemoveGameObjectPoolsOrDestroys) {
    // Null is refused with false in both modes.
    EXPECT_FALSE(mgr->RemoveGameObject(nullptr, true));
    EXPECT_FALSE(mgr->RemoveGameObject(nullptr, false));

    content::NodePoolMgr::m_GameObjectList().clear();
    GameObject* players = mgr->playersroot();
    GameObject* kept = GameObject::Create("Arrow(Clone)", players->transform());
    // With true the object is kept: it turns inactive and waits in the pool under Arrow.
    EXPECT_TRUE(mgr->RemoveGameObject(kept, true));
    ASSERT_EQ(content::NodePoolMgr::m_GameObjectList()["Arrow"].size(), 1u);
    EXPECT_FALSE(kept->activeSelf());

    // The Ref tells when its object is gone, which a plain pointer could not.
    engine::Ref<GameObject> gone(GameObject::Create("Arrow(Clone)", players->transform()));
    EXPECT_TRUE(mgr->RemoveGameObject(gone.get(), false));
    // The object leaves its parent at once, but is only destroyed in the step that follows.
    EXPECT_EQ(players->transform()->childCount(), 0);
    h.Step();
    EXPECT_FALSE(gone);
    // Still the one object pooled earlier: the destroying path adds nothing to the pool.
    EXPECT_EQ(content::NodePoolMgr::m_GameObjectList()["Arrow"].size(), 1u);
    content::NodePoolMgr::m_GameObjectList().clear();
}

// The states go away with the scene, but the current state's value lives on in GameStateMgr. A
// later change finds no list and logs that.
TEST_F(GameSceneTest, DestroyingTheSceneEmptiesTheStateListButKeepsTheState) {
    GameObject::Destroy(mgr->Game()->gameObject());
    h.Step();
    EXPECT_EQ(GameStateMgr::Instance()->stateCount(), 0u);
    EXPECT_EQ(state(), State::GameState::Match);
    GameStateMgr::Instance()->ChangeGameState(State::GameState::Start);
    EXPECT_TRUE(h.log().Contains("m_StateList is null !"));
}

// Scene files that lack one of the named objects still start, with the manager's warnings.
struct MissingCase {
    const char* removed;         // a root object, or a child path under GameRoot
    // Log lines that must all appear. An empty list asks for none, only for a start that reaches
    // Match.
    std::vector<const char*> lines;
};

class GameSceneMissingTest : public ::testing::TestWithParam<MissingCase> {};

// Works on its own copy of the scene and returns it. A path has at most one slash:
// GameRoot/EffectRoot means the direct child EffectRoot of the root object GameRoot. A path that
// matches nothing returns the scene unchanged.
nlohmann::json Without(nlohmann::json scene, const std::string& path) {
    auto& objects = scene["objects"];
    size_t slash = path.find('/');
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // Without a slash the search result is npos, and substr then gives the whole path as the
        // root's name.
        if ((*it)["name"] != path.substr(0, slash)) continue;
        if (slash == std::string::npos) {
            // Erasing invalidates the iterator, so the loop has to be left straight away.
            objects.erase(it);
            break;
        }
        auto& kids = (*it)["children"];
        for (auto k = kids.begin(); k != kids.end(); ++k)
            if ((*k)["name"] == path.substr(slash + 1)) {
                kids.erase(k);
                break;
            }
        break;
    }
    return scene;
}

// The scene file without one object, alone in a resources folder of its own.
struct SceneWithout {
    explicit SceneWithout(const std::string& path) {
        testing_support::WriteFile(resources / "Scenes/GameScene.json",
                                   Without(testing_support::GameSceneJson(), path).dump());
    }
    testing_support::TempDir resources;
};

TEST_P(GameSceneMissingTest, StartsAndWarns) {
    // Declared before the harness and kept for the whole test, because the harness takes its
    // resources from this folder.
    SceneWithout scene(GetParam().removed);
    testing_support::Harness h(0.05, scene.resources.str());
    ASSERT_TRUE(testing_support::StartGameScene(h));
    for (const char* line : GetParam().lines) EXPECT_TRUE(h.log().Contains(line)) << line;
    EXPECT_EQ(GameStateMgr::Instance()->GetGameState(), State::GameState::Match);
    EXPECT_EQ(h.log().Count("match enter"), 1);

    // The copy has no Prefabs/texttips either: tips are refused, nothing is made.
    if (auto* tips = pages::TipsMgr::Instance()) {
        tips->ShowTextTips("hello");
        EXPECT_TRUE(h.log().Contains("m_TextTipsItem is null"));
        EXPECT_TRUE(tips->m_TextItemList.empty());
    }
    // The end sequence must also work with the object missing: 3.1 s is just past the three-second
    // delay to Reward.
    if (GameMgr* mgr = GameMgr::Instance()) {
        mgr->FailedGame();
        h.StepSeconds(3.1);
        EXPECT_EQ(GameStateMgr::Instance()->GetGameState(), State::GameState::Reward);
    }
}

// Without GameUI its Tips child is gone too. A null tips root is logged with the _playersroot
// text, which accounts for the second line in that case.
INSTANTIATE_TEST_SUITE_P(
    Objects, GameSceneMissingTest,
    ::testing::Values(MissingCase{"GameUI", {"m_GameUI is null", "_playersroot is null"}},
                      MissingCase{"GameRoot", {"_playersroot is null"}},
                      MissingCase{"GameRoot/playersroot", {"_playersroot is null"}},
                      MissingCase{"GameRoot/EffectRoot", {}},
                      MissingCase{"GameRoot/cameraroot", {}},
                      MissingCase{"GameUI/Tips", {"_playersroot is null"}},
                      MissingCase{"JoystickCanvas", {}},
                      MissingCase{"NodePoolRoot", {}}));

// Starting without EffectRoot asks for no warning, as the case above shows. The gap is reported on
// use, by ClearModuleRoot and by AddToModuleRoot, which also names the root.
TEST(GameSceneMissing, AMissingModuleRootWarnsWhenCleared) {
    SceneWithout scene("GameRoot/EffectRoot");
    testing_support::Harness h(0.05, scene.resources.str());
    ASSERT_TRUE(testing_support::StartGameScene(h));
    GameMgr::Instance()->ClearModuleRoot("Effect");
    EXPECT_TRUE(h.log().Contains("_root is null"));
    GameMgr::Instance()->AddToModuleRoot("Effect", GameObject::Create("x"));
    EXPECT_TRUE(h.log().Contains("_root is null:Effect"));
}

// The state machine does not depend on the manager: its absence is logged, and Match is entered
// all the same.
TEST(GameSceneMissing, WithoutTheManagerTheSceneStillEntersMatch) {
    SceneWithout scene("GameMgr");
    testing_support::Harness h(0.05, scene.resources.str());
    ASSERT_TRUE(testing_support::StartGameScene(h));
    EXPECT_TRUE(h.log().Contains("GameMgr is null"));
    EXPECT_EQ(GameStateMgr::Instance()->GetGameState(), State::GameState::Match);
}

}  // namespace
