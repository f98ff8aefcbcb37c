/*
 * Drives the node pool from template to idle list and back: copies are made, handed out, returned,
 * reset and limited in number, singly and from a configuration table. The fixture reads the pool's
 * static list directly, so a test can compare the idle count of a key with what the public calls
 * answer. Table loads report through a callback, and the tests that load from bundles step the
 * harness until the callbacks have come. The effect test does the same with time, stepping past a
 * delay to see which copy goes back.
 */
#include <gtest/gtest.h>

#include "content/base_node.h"
#include "content/node_pool_effect_show.h"
#include "content/node_pool_mgr.h"
#include "content_fixture.h"
#include "engine/application.h"
#include "engine/events.h"

namespace {

using content::NodePoolMgr;
using content_testing::ContentTest;
using engine::GameObject;

TEST(FormatName, KeyOfACopysName) {
    // The key ends before the first parenthesis, so "a(b)(c)" gives "a". A name that starts with
    // one, such as "(x)", stays whole, because cutting it there would leave an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"Spark(Clone)", "Spark"}, {"(x)", "(x)"}, {"Spark", "Spark"}, {"a(b)(c)", "a"}, {"", ""}};
    for (auto [name, key] : cases) EXPECT_EQ(NodePoolMgr::FormatName(name), key) << name;
}

class NodePoolTest : public ContentTest {
protected:
    NodePoolMgr* pool = NodePoolMgr::Instance();
    std::shared_ptr<engine::Template> spark =
        engine::Template::Parse(R"({"name": "Spark", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})",
                                "test");

    // Counts only the copies waiting in the list. One that GetGameObject has handed out is no
    // longer in it until it is returned.
    std::size_t Idle(const std::string& key) { return NodePoolMgr::m_GameObjectList()[key].size(); }
    engine::Transform* Root() { return pool->GetNodePoolRoot(); }
};

TEST_F(NodePoolTest, ReturnedCopiesAreFiledByTheirTemplatesName) {
    GameObject* copy = GameObject::Instantiate(*spark);
    ASSERT_EQ(copy->name(), "Spark(Clone)");
    // The full name "Spark(Clone)" is passed and the copy turns up under "Spark": the pool reduces
    // the name to its key itself, so a caller need not strip the suffix.
    EXPECT_TRUE(pool->RecoveryGameObject(copy->name(), copy));
    EXPECT_EQ(Idle("Spark"), 1u);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), Root());
    // The template lists only a ParticleSystem, so the BaseNode found here was attached on the way
    // into the pool. Its flag tells whether the copy is handed out.
    ASSERT_NE(copy->GetComponent<content::BaseNode>(), nullptr);
    EXPECT_FALSE(copy->GetComponent<content::BaseNode>()->m_IsOnUse);

    // Returning it again keeps one entry.
    copy->SetActive(true);
    // A second entry for one object would let two later requests receive the same copy. The
    // repeated return still answers true and switches the copy off again, which is visible because
    // it was activated first.
    EXPECT_TRUE(pool->RecoveryGameObject(copy->name(), copy));
    EXPECT_EQ(Idle("Spark"), 1u);
    EXPECT_FALSE(copy->activeSelf());

    GameObject* odd = GameObject::Create("(x)");
    EXPECT_TRUE(pool->RecoveryGameObject(odd->name(), odd));
    EXPECT_EQ(Idle("(x)"), 1u);
    EXPECT_FALSE(pool->RecoveryGameObject("Spark", nullptr));
}

TEST_F(NodePoolTest, TwoRequestsWithOneIdleCopy) {
    ASSERT_TRUE(NodePoolMgr::AddPrefab("Spark", spark));
    EXPECT_FALSE(NodePoolMgr::AddPrefab("Spark", nullptr));  // a known key is not replaced
    pool->CreatePoolGameObject("Spark", spark, 1);
    ASSERT_EQ(Idle("Spark"), 1u);
    // Taken before any request, because the first one removes this entry from the list.
    GameObject* idle = NodePoolMgr::m_GameObjectList()["Spark"].front().get();

    GameObject* first = pool->GetGameObject("Spark");
    // The one idle copy is gone by now, so this request is answered by making another copy instead
    // of failing.
    GameObject* second = pool->GetGameObject("Spark");
    EXPECT_EQ(first, idle);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(first->GetComponent<content::BaseNode>()->m_IsOnUse);
    EXPECT_EQ(second->transform()->parent(), nullptr);  // a fresh copy at the top level
    EXPECT_EQ(Idle("Spark"), 0u);

    // The fresh copy joins the list only when it comes back.
    pool->RecoveryGameObject(second->name(), second);
    // The order of the two returns matters: with first coming back last, the next request tells
    // last-in-first-out from first-in-first-out, which would hand out second.
    pool->RecoveryGameObject(first->name(), first);
    EXPECT_EQ(pool->GetGameObject("Spark"), first);  // the most recently returned
}

TEST_F(NodePoolTest, BadRequestsAreLogged) {
    // A size of 0 produces only the log line: no idle copy is filed and nothing is hung under the
    // pool's root.
    pool->CreatePoolGameObject("Spark", spark, 0);
    EXPECT_TRUE(h.log().Contains("name:Spark,num:0"));
    EXPECT_EQ(Idle("Spark"), 0u);
    EXPECT_EQ(Root()->childCount(), 0);

    // A key that was never added as a prefab yields null, so callers have to check the result.
    EXPECT_EQ(pool->GetGameObject("Nope"), nullptr);
    EXPECT_TRUE(h.log().Contains("预制:Nope未加入配置"));
}

// A record is bounded by itself, and all records of the world together.
struct BoundCase {
    const char* name;
    // Name and requested count, created in this order; the earlier records use up the total that
    // the last one has to fit into.
    std::vector<std::pair<std::string, int>> records;
    std::size_t idle;  // copies of the last record
    std::string line;
};

class NodePoolBoundTest : public NodePoolTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(NodePoolBoundTest, PoolSizeIsBoundedWithAnErrorLine) {
    const BoundCase& c = GetParam();
    // Each record uses the same template under its own name, so here the list is chosen by the
    // name passed in and not by the template's "Spark".
    for (const auto& [name, num] : c.records) pool->CreatePoolGameObject(name, spark, num);
    EXPECT_TRUE(h.log().Contains(c.line));
    EXPECT_EQ(Idle(c.records.back().first), c.idle);
}

// In "all_records" the first five pools hold 4 x 1000 + 700 = 4700 copies, which leaves 300 of
// 5000 for F although it asks for 600. In "none_left" they hold all 5000, so F gets 0. In
// "one_record" the total is still free and the limit of a single record cuts the request to 1000.
INSTANTIATE_TEST_SUITE_P(
    Bounds, NodePoolBoundTest,
    ::testing::Values(
        BoundCase{"one_record", {{"Spark", 2147483647}}, 1000,
                  "name:Spark,num:2147483647 is above the limit of 1000 copies; that many are made"},
        BoundCase{"all_records",
                  {{"A", 1000}, {"B", 1000}, {"C", 1000}, {"D", 1000}, {"E", 700}, {"F", 600}},
                  300,
                  "name:F,num:600 is above the limit of 5000 copies for all pools; 300 are made"},
        BoundCase{"none_left",
                  {{"A", 1000}, {"B", 1000}, {"C", 1000}, {"D", 1000}, {"E", 1000}, {"F", 5}},
                  0,
                  "name:F,num:5 is above the limit of 5000 copies for all pools; 0 are made"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodePoolTest, ReturnedCopyIsReset) {
    GameObject* copy = GameObject::Instantiate(*spark);
    auto* body = copy->AddComponent<engine::Rigidbody>();
    auto* node = copy->AddComponent<content::BaseNode>();
    // Position and velocity are moved away from zero so that the reset on return can be seen;
    // without it the next user of the copy would start where the last one stopped.
    copy->transform()->SetPosition({4, 5, 6});
    body->velocity = {1, 2, 3};
    node->SetName("Spark");
    node->RecoverySelf();
    EXPECT_EQ(Idle("Spark"), 1u);
    EXPECT_EQ(copy->transform()->position(), glm::vec3(0.0f));
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
}

// Counts the callbacks of a table load.
struct Completion {
    // One entry per call in order of arrival, so a test can check how often the callback ran as
    // well as what it reported.
    std::vector<bool> results;
    content::LoadCallback callback() {
        // The lambda keeps a pointer to this object, so the Completion has to outlive the load it
        // is passed to.
        return [this](bool ok) { results.push_back(ok); };
    }
};

TEST_F(NodePoolTest, NetConfigWithoutBundlesFallsBackToTheBuiltInTable) {
    Completion done;
    pool->LoadAllByNetCongig(done.callback());
    StepUntil([&] { return done.results.size() == 2; });
    // The wait ends at the second callback. These further steps give a surplus third one time to
    // arrive, which would then break the comparison below.
    h.Step(5);
    EXPECT_EQ(done.results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(h.log().Contains("缓存池远程配置表加载失败，使用本地资源配置表"));
    // Two records occupy the indexes 0 and 1, so index 2 is where the walk along the list ends.
    EXPECT_TRUE(h.log().Contains("LoadLocalAssetBundleList index is out of array:2:m_GameResList.Length=2"));
    EXPECT_EQ(Idle("RightAnswer"), 3u);
    EXPECT_EQ(Idle("CoinBurst"), 2u);
    GameObject* effect = pool->GetGameObject("RightAnswer");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetComponent<engine::ParticleSystem>(), nullptr);
}

TEST_F(NodePoolTest, NetConfigWithThePackedBundles) {
    PackShippedContent({"json/gameresources.ab", "prefabs/effects/rightanswer.ab", "prefabs/effects/coinburst.ab"});
    Completion done;
    pool->LoadAllByNetCongig(done.callback());
    StepUntil([&] { return done.results.size() == 2; });
    EXPECT_EQ(done.results, (std::vector<bool>{true, true}));
    // The idle counts are 3 and 2 with the built-in table as well, so only the absence of the
    // fallback line shows that the bundled table was used.
    EXPECT_FALSE(h.log().Contains("缓存池远程配置表加载失败，使用本地资源配置表"));
    EXPECT_TRUE(h.log().ContainsPrefix("gameresources=====>"));
    EXPECT_EQ(Idle("RightAnswer"), 3u);
    EXPECT_EQ(Idle("CoinBurst"), 2u);
    // The loaded bundles are registered under the effect's name, not under the path of the bundle.
    EXPECT_TRUE(content::LocalAssetBundle::AssetBundleContainsKey("RightAnswer"));
    EXPECT_TRUE(content::LocalAssetBundle::AssetBundleContainsKey("CoinBurst"));
}

TEST_F(NodePoolTest, BadTablesSkipWhatIsBroken) {
    WriteManifest({{"json/gameresources.ab", {}}});
    // Not JSON inside the bundle: the built-in table is used instead.
    WriteBundle("json/gameresources.ab", {{"gameresources.json", "{ not json"}});
    Completion first;
    pool->LoadAllByNetCongig(first.callback());
    StepUntil([&] { return first.results.size() == 2; });
    EXPECT_TRUE(h.log().Contains("json/gameresources.ab: the table is not a JSON array of records"));
    EXPECT_EQ(Idle("RightAnswer"), 3u);

    // A record without a pool size is skipped; the other one loads.
    NodePoolMgr::ClearPrefabList();
    // Prefabs, idle copies and bundles are held statically and outlast the first load. All three
    // are emptied, so what is counted afterwards comes from the second load alone.
    NodePoolMgr::m_GameObjectList().clear();
    content::LocalAssetBundle::ClearAssetBundleList();
    // Both records name the same path, so the first can only be skipped for its missing pool size.
    WriteBundle("json/gameresources.ab",
                {{"gameresources.json", R"([{"path": "Prefabs/Effects/CoinBurst.ab", "name": "Broken"},
                                            {"path": "Prefabs/Effects/CoinBurst.ab", "name": "Coins", "poolnum": 2}])"}});
    Completion second;
    pool->LoadAllByNetCongig(second.callback());
    // The callback comes twice here too, although only one record is usable; the number of calls
    // is therefore no count of the pools loaded.
    StepUntil([&] { return second.results.size() == 2; });
    EXPECT_TRUE(h.log().Contains(
        "json/gameresources.ab: record 0 skipped: field \"poolnum\" missing or of the wrong type"));
    EXPECT_EQ(Idle("Coins"), 2u);
    EXPECT_FALSE(NodePoolMgr::PrefabContainsKey("Broken"));
}

TEST_F(NodePoolTest, NoTableAtAll) {
    testing_support::TempDir empty;
    // Pointing the resources at an empty folder takes away the built-in table too, so the fallback
    // has nothing to read.
    engine::Application::SetResourcesPath(empty.str());
    Completion net;
    pool->LoadAllByNetCongig(net.callback());
    StepUntil([&] { return !net.results.empty(); });
    EXPECT_EQ(net.results, std::vector<bool>{false});
    EXPECT_TRUE(h.log().Contains("本地配置表加载失败！"));

    Completion local;
    pool->LoadAllByCongig(local.callback());
    // This load has called back by the time it returns, so no stepping is needed. A missing table
    // counts as completed on this route: the result is true and the log line tells that there was
    // no table.
    EXPECT_EQ(local.results, std::vector<bool>{true});
    EXPECT_TRUE(h.log().Contains("gameResjson is null"));
}

TEST_F(NodePoolTest, EffectShowsACopyAndReturnsTheLastOneShown) {
    NodePoolMgr::AddPrefab("Spark", spark);
    // Two idle copies, so that the second event can show a different object from the first.
    pool->CreatePoolGameObject("Spark", spark, 2);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({1, 2, 3});
    auto* show = holder->AddComponent<content::NodePoolEffectShow>();
    show->m_EventID = content::GameDefine::EventID::AddGoldInScene;
    show->m_NodeName = "Spark";
    show->m_RecoveryTime = 0.5f;
    // The event name is derived from m_EventID once the component runs, so the fields are set
    // before this step and the event is sent after it.
    h.Step();
    EXPECT_EQ(show->m_EventName, "AddGoldInScene");

    engine::EventDispatcher::SendTo(holder, "AddGoldInScene");
    GameObject* firstShown = show->m_effectNode.get();
    ASSERT_NE(firstShown, nullptr);
    EXPECT_EQ(firstShown->transform()->parent(), holder->transform());
    EXPECT_EQ(firstShown->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(firstShown->activeSelf());
    EXPECT_TRUE(show->m_effectParticle->isPlaying());

    // With a delay of 0.5 s, the first copy would be due at 0.5 s. The second event at 0.3 s
    // restarts the delay, so at 0.65 s the second copy is still shown, and at 0.9 s it has been
    // returned, its time having ended at 0.8 s.
    h.StepSeconds(0.3);
    engine::EventDispatcher::SendTo(holder, "AddGoldInScene");
    GameObject* secondShown = show->m_effectNode.get();
    ASSERT_NE(secondShown, firstShown);
    h.StepSeconds(0.35);  // the first delay would have ended here
    EXPECT_TRUE(secondShown->activeSelf());
    h.StepSeconds(0.25);
    EXPECT_FALSE(secondShown->activeSelf());
    EXPECT_EQ(secondShown->transform()->parent(), Root());
    // Only the copy shown last goes back. The first one stays under the holder, which is why one
    // of the two copies is idle and not both.
    EXPECT_EQ(firstShown->transform()->parent(), holder->transform());
    EXPECT_EQ(Idle("Spark"), 1u);

    // Another object's event does not reach it.
    GameObject* other = GameObject::Create("Other");
    engine::EventDispatcher::SendTo(other, "AddGoldInScene");
    // The reference was emptied when the copy went back, so a reaction to the other object's event
    // would show up as a non-empty one.
    EXPECT_FALSE(show->m_effectNode);
}

}  // namespace
