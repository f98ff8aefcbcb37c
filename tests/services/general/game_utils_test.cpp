// GameUtils on a running world: keyed delays under the time scale, scene loads, scene bundles
// from a loopback server, pooled effects.
#include <gtest/gtest.h>

#include "content/node_pool_mgr.h"
#include "engine/particles.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/time.h"
#include "services/general/game_utils.h"
#include "support/http_server.h"
#include "support/zip_writer.h"

namespace {

using services::GameUtils;

// The harness is a member with an initializer, so it exists before the constructor body creates
// objects, and it is still alive while the destructor body runs.
class GameUtilsTest : public ::testing::Test {
protected:
    GameUtilsTest() {
        engine::GameObject* go = engine::GameObject::Create("GameUtils");
        // Without this the component would go away with the old scene, and the tests that load
        // scenes would be left with a dangling pointer.
        engine::GameObject::DontDestroyOnLoad(go);
        utils = go->AddComponent<GameUtils>();
    }
    // The scale is global and would carry over into the next test; resetting it here also covers a
    // test that an ASSERT ended early.
    ~GameUtilsTest() override { engine::Time::SetTimeScale(1.0f); }
    testing_support::Harness h{0.1};
    // Not owned: the component belongs to its game object.
    GameUtils* utils = nullptr;
};

TEST_F(GameUtilsTest, PublishesItself) { EXPECT_EQ(GameUtils::Instance(), utils); }

TEST_F(GameUtilsTest, EachKeyRunsItsOwnCallback) {
    std::vector<std::string> ran;
    utils->DelayCallback("a", 0.5f, [&] { ran.push_back("first"); });
    h.Step(2);
    utils->DelayCallback("b", 0.5f, [&] { ran.push_back("second"); });
    // The second delay has run for 0.35 of its 0.5 s, so only the first is due. The next 0.3 s
    // bring it to 0.65 s and it fires as well.
    h.StepSeconds(0.35);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    h.StepSeconds(0.3);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    // The same key again: the earlier delay is stopped, the later one runs once.
    ran.clear();
    utils->DelayCallback("a", 0.3f, [&] { ran.push_back("replaced"); });
    utils->DelayCallback("a", 0.3f, [&] { ran.push_back("kept"); });
    h.StepSeconds(1.0);
    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

// At half scale 0.8 s of stepping count as 0.4 s, short of the 0.5 s delay; 0.4 s more make 0.6 s
// and it fires. At scale zero a delay stays pending however long the world is stepped, and goes on
// once the scale is restored.
TEST_F(GameUtilsTest, DelaysFollowTheTimeScale) {
    int fired = 0;
    engine::Time::SetTimeScale(0.5f);
    utils->DelayCallback("slow", 0.5f, [&] { ++fired; });
    h.StepSeconds(0.8);  // 0.4 s of game time
    EXPECT_EQ(fired, 0);
    h.StepSeconds(0.4);
    EXPECT_EQ(fired, 1);

    engine::Time::SetTimeScale(0.0f);
    utils->DelayCallback("still", 0.1f, [&] { ++fired; });
    h.StepSeconds(3.0);
    EXPECT_EQ(fired, 1);
    engine::Time::SetTimeScale(1.0f);
    h.StepSeconds(0.25);
    EXPECT_EQ(fired, 2);
}

TEST_F(GameUtilsTest, StopAllStopsEveryPendingDelay) {
    utils->StopAllCoroution();  // an empty registry: nothing happens
    int fired = 0;
    for (const char* key : {"one", "two", "three"}) utils->DelayCallback(key, 0.2f, [&] { ++fired; });
    EXPECT_EQ(utils->registeredCount(), 3u);
    utils->StopAllCoroution();
    EXPECT_EQ(utils->registeredCount(), 0u);
    // Stopping a key that is not registered is harmless, so callers need not check first.
    utils->StopCoroutineByKey("one");  // no longer registered
    // Well past the 0.2 s of the stopped delays, so one that survived would show.
    h.StepSeconds(1.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(GameUtilsTest, LoadSceneWritesProgressThenCallsBack) {
    h.world().scenes().Register("Arena", [] { engine::GameObject::Create("ArenaRoot"); });
    int called = 0;
    utils->LoadScene("Arena", [&] { ++called; });
    // The load runs over later frames; directly after the call the flag is still false.
    EXPECT_FALSE(utils->GetIsSceneLoadSucess());
    ASSERT_TRUE(h.RunUntil([&] { return called > 0; }, 100));
    EXPECT_TRUE(utils->GetIsSceneLoadSucess());
    EXPECT_NE(engine::GameObject::Find("ArenaRoot"), nullptr);
    EXPECT_TRUE(h.log().ContainsPrefix("async.progress:0"));
    // Further frames prove that the callback comes once and not on each frame after the load.
    h.Step(5);
    EXPECT_EQ(called, 1);

    // The flag was true from the load before, so this also checks that a new request resets it. A
    // failed load shows in the flag and the log line, while the callback stays silent.
    utils->LoadScene("NoSuchScene", [&] { ++called; });
    h.Step(5);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(utils->GetIsSceneLoadSucess());
    EXPECT_TRUE(h.log().Contains("GameUtils: no scene named NoSuchScene"));

    utils->SetIsMatchFinished(true);
    EXPECT_TRUE(utils->GetIsMatchFinished());
}

// The name is matched as a plain substring of the scene paths: "Level1" also hits "BonusLevel1",
// which is stored earlier and wins. A leading slash ties the match to the start of the file name.
TEST_F(GameUtilsTest, LoadABSceneFindsTheFirstMatchingScenePath) {
    const std::string scene = R"({"objects": [{"name": "LevelRoot"}]})";
    const auto bundle = testing_support::MakeZip({{"Scenes/BonusLevel1.scene.json", scene},
                                                   {"Scenes/Level1.scene.json", scene},
                                                   {"Textures/Level1.png", "not a scene"}});
    // Declared after the bundle, which a route captures by reference, so the server is gone before
    // the bundle is.
    testing_support::HttpServer server;
    server.routes().Get("/scenes/allscene.ab", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(bundle.begin(), bundle.end()), "application/octet-stream");
    });
    server.routes().Get("/broken/allscene.ab", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not a zip", "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());

    struct Case {
        const char* name;
        std::string netpath;
        // Three outcomes: a path when a scene matched, an empty text when the bundle loaded but
        // held no match, nullopt when the bundle could not be fetched or opened.
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"Level1", server.Url("/scenes"), "Scenes/BonusLevel1.scene.json"},  // first in stored order
        {"/Level1", server.Url("/scenes"), "Scenes/Level1.scene.json"},
        {"level1", server.Url("/scenes"), ""},  // case-sensitive: no match
        {"Level1", server.Url("/missing"), std::nullopt},
        {"Level1", server.Url("/broken"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (" at " + c.netpath));
        bool called = false;
        // Starts as a value no case expects, so a callback that passes nothing on cannot look like
        // nullopt.
        std::optional<std::string> answer = "unset";
        utils->LoadABScene(c.name, [&](const std::optional<std::string>& a) {
            called = true;
            answer = a;
        }, c.netpath);
        ASSERT_TRUE(h.RunUntilReal([&] { return called; }, 10));
        EXPECT_EQ(answer, c.answer);
        // Finding the path does not load the scene; the caller hands the answer to LoadScene.
        EXPECT_FALSE(utils->GetIsSceneLoadSucess());
    }
    // The last two cases failed, so a failed request leaves the earlier bundle in place.
    ASSERT_NE(utils->sceneBundle(), nullptr);  // kept loaded for the caller
    // Three entries went into the archive; the texture is not a scene path.
    EXPECT_EQ(utils->sceneBundle()->GetAllScenePaths().size(), 2u);

    // The path answered is a scene the engine loads, as a built-in one.
    bool loaded = false;
    utils->LoadScene("Scenes/Level1.scene.json", [&] { loaded = true; });
    ASSERT_TRUE(h.RunUntil([&] { return loaded; }, 100));
    EXPECT_NE(engine::GameObject::Find("LevelRoot"), nullptr);
    EXPECT_EQ(h.world().scenes().activeSceneName(), "Scenes/Level1.scene.json");
}

TEST_F(GameUtilsTest, ShowsPooledEffectsWithTheirParticlesRestarted) {
    // The template names its component by text, so the component types are registered before it is
    // parsed.
    engine::RegisterComponents();
    auto spark = engine::Template::Parse(
        R"({"name": "Spark", "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false}]})", "test/Spark");
    ASSERT_NE(spark, nullptr);
    content::NodePoolMgr::AddPrefab("Spark", spark);
    engine::GameObject* parent = engine::GameObject::Create("Holder");
    // Away from the origin, so local and world placement differ: the local effect at (1, 2, 3)
    // stands at (11, 2, 3) in the world.
    parent->transform()->SetPosition({10, 0, 0});

    engine::GameObject* local = utils->ShowLocalEffect("Spark", parent->transform(), {1, 2, 3}, nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->activeSelf());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_EQ(local->transform()->localPosition(), glm::vec3(1, 2, 3));
    auto* particles = local->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // The template does not play on awake, so ShowLocalEffect itself must have started the
    // particles.
    EXPECT_TRUE(particles->isPlaying());

    engine::GameObject* world = utils->ShowEffect("Spark", parent->transform(), {1, 2, 3}, nullptr);
    ASSERT_NE(world, nullptr);
    // ShowEffect takes the position as a world position, so the parent's offset of 10 is not
    // added.
    EXPECT_EQ(world->transform()->position(), glm::vec3(1, 2, 3));

    EXPECT_EQ(utils->ShowEffect("Unknown", parent->transform(), {}, nullptr), nullptr);
    EXPECT_TRUE(h.log().Contains("预制:Unknown未加入配置"));
}

}  // namespace
