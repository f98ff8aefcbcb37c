#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/engine_ui.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/layer_mask.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "services/objects/layers.h"
#include "services/objects/persist.h"
#include "services/objects/screen_factor.h"
#include "services/overlays/game_debug.h"
#include "services/overlays/game_menu.h"
#include "services/overlays/show_fps.h"
#include "services/register_components.h"
#include "support/harness.h"

using engine::EventDispatcher;
using engine::GameObject;
using engine::PointerEvent;

namespace {

TEST(ShowFPS, ShowsZeroUntilHalfASecondHasPassedThenTheMeasuredRate) {
    testing_support::Harness h(0.125);
    auto* fps = GameObject::Create("fps")->AddComponent<services::ShowFPS>();
    h.Step();
    EXPECT_EQ(engine::Application::targetFrameRate(), 40);
    auto* label = GameObject::Find("fps/ShowFPS/fps")->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(label->text, "FPS:0.00") << "frame " << i + 1;
        h.Step();
    }
    EXPECT_EQ(label->text, "FPS:0.00");  // 0.5 s exactly is not past the interval
    h.Step();
    EXPECT_EQ(label->text, "FPS:9.60");  // 6 frames, its start frame's included, in the 0.625 s since
    EXPECT_EQ(fps->i_Frames, 0);
    EXPECT_FLOAT_EQ(fps->f_Fps, 9.6f);
}

// What the menu sent on "GAME_MSG_DEBUGTEXT".
struct Lines {
    std::vector<std::pair<int, std::string>> sent;
    void Watch() {
        EventDispatcher::AddListener<int, std::string>("GAME_MSG_DEBUGTEXT", this,
                                                       [this](int t, std::string s) { sent.emplace_back(t, s); });
    }
};

class GameMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.world().SetScreenSize(540, 960);
        menu = GameObject::Create("menu")->AddComponent<services::GameMenu>();
        h.Step();
        lines.Watch();
    }
    void Pointer(PointerEvent::Type type, glm::vec2 at, int id = 0) { h.world().input().Push(PointerEvent{type, at, id}); }
    std::string Field(const std::string& name) {
        return GameObject::Find("menu/GameMenu/" + name)->GetComponent<engine::InputField>()->text;
    }
    testing_support::Harness h;
    services::GameMenu* menu = nullptr;
    Lines lines;
};

TEST_F(GameMenuTest, WithoutPointersOnlyTheTouchCountIsSentEachFrame) {
    h.Step(3);
    using L = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(lines.sent, (L(3, {1, "Input.touchCount=0"})));
    EXPECT_EQ(menu->showrultext, "Input.touchCount=0");
    EXPECT_EQ(Field("showrultext"), "Input.touchCount=0");
    EventDispatcher::Send("GAME_MSG_DEBUGTEXT", 2, "ignored");
    EventDispatcher::Send("GAME_MSG_DEBUGTEXT", 0, "shown below");
    EXPECT_EQ(menu->showtext, "shown below");
    EXPECT_EQ(menu->showrultext, "Input.touchCount=0");
    EXPECT_EQ(Field("showtext"), "shown below");
}

TEST_F(GameMenuTest, AHeldMouseButtonAddsUpItsMotion) {
    Pointer(PointerEvent::Type::Down, {100, 500});
    h.Step();
    Pointer(PointerEvent::Type::Move, {112, 490});  // right and up
    h.Step();
    Pointer(PointerEvent::Type::Move, {115, 495});
    h.Step();
    EXPECT_EQ(lines.sent.back(), (std::pair<int, std::string>{0, "GetMouseButton x=15:y=-5"}));
    EXPECT_EQ(Field("showtext"), "GetMouseButton x=15:y=-5");
    Pointer(PointerEvent::Type::Up, {115, 495});
    h.Step();
    EXPECT_EQ(lines.sent.back(), (std::pair<int, std::string>{1, "Input.touchCount=0"}));
}

// A finger holds the mouse button too, as phones simulate the mouse with touches.
TEST_F(GameMenuTest, FingersAreCountedAndTheirMovesShown) {
    using L = std::vector<std::pair<int, std::string>>;
    auto frame = [&] {
        lines.sent.clear();
        h.Step();
        return lines.sent;
    };
    Pointer(PointerEvent::Type::Down, {100, 900}, 1);
    EXPECT_EQ(frame(), (L{{1, "Input.touchCount=1"}, {0, "GetMouseButton x=0:y=0"}}));
    Pointer(PointerEvent::Type::Move, {110, 880}, 1);
    EXPECT_EQ(frame(), (L{{1, "Input.touchCount=1"},
                          {0, "GetMouseButton x=10:y=-20"},
                          {0, "touchCount=1:x=(110.0, 80.0):mousePosition=(110.0, 80.0, 0.0)"}}));
    Pointer(PointerEvent::Type::Down, {400, 100}, 2);
    Pointer(PointerEvent::Type::Move, {410, 110}, 2);
    EXPECT_EQ(frame(), (L{{1, "Input.touchCount=2"},
                          {0, "GetMouseButton x=30:y=-30"},
                          {0, "Count>2:Pos1=(110.0, 80.0):Pos2=(410.0, 850.0):mPos=(410.0, 850.0, 0.0)"}}));
    EXPECT_EQ(frame(), (L{{1, "Input.touchCount=2"}, {0, "GetMouseButton x=30:y=-30"}}));  // nothing moved
    Pointer(PointerEvent::Type::Up, {110, 880}, 1);
    Pointer(PointerEvent::Type::Up, {410, 110}, 2);
    EXPECT_EQ(frame(), (L{{1, "Input.touchCount=0"}}));
}

TEST_F(GameMenuTest, ADestroyedMenuIsNoLongerCalled) {
    GameObject::Destroy(menu->gameObject());
    h.Step();
    EventDispatcher::RemoveOwner(&lines);
    EXPECT_FALSE(EventDispatcher::HasListener("GAME_MSG_DEBUGTEXT"));
    EventDispatcher::Send("GAME_MSG_DEBUGTEXT", 0, "after");  // ASan would catch a call into the freed menu
}

TEST(GameDebug, KeysSetTheEngineTimeScale) {
    testing_support::Harness h;
    GameObject::Create("debug")->AddComponent<services::GameDebug>();
    h.Step();
    for (auto [key, scale] : std::vector<std::pair<const char*, float>>{{"P", 0.0f}, {"Y", 1.0f}, {"S", 0.3f}, {"A", 0.3f}}) {
        h.world().input().Push(engine::KeyEvent{key, true});
        h.Step();
        h.world().input().Push(engine::KeyEvent{key, false});
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale) << key;
    }
}

TEST(Layers, NamesComeFromTheProjectsLayerTable) {
    testing_support::Harness h;
    engine::LayerMask::Reload();
    EXPECT_EQ(services::Layers::Player(), 8);
    EXPECT_EQ(services::Layers::Enemy(), 9);
    EXPECT_EQ(services::Layers::Bomb(), 10);
    EXPECT_EQ(services::Layers::Weapon(), 11);
    EXPECT_EQ(services::Layers::Mask::RoleBlockers(), (1 << 9) | (1 << 8));
    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(engine::LayerMask::NameToLayer("nothing"), -1);
}

TEST(Layers, ABadLayerTableKeepsTheEnginesOwnAndSaysWhy) {
    testing_support::TempDir resources;
    testing_support::WriteFile(resources / "ProjectSettings/Layers.json", R"({"3": "low", "x": "bad", "12": "ok", "40": "high"})");
    testing_support::Harness h(1.0 / 60.0, resources.str());
    engine::LayerMask::Reload();
    EXPECT_EQ(engine::LayerMask::NameToLayer("ok"), 12);
    EXPECT_EQ(engine::LayerMask::NameToLayer("low"), -1);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Default"), 0);
    EXPECT_TRUE(h.log().ContainsPrefix("ProjectSettings/Layers: layer \"x\" is left out"));
    EXPECT_TRUE(h.log().ContainsPrefix("ProjectSettings/Layers: layer \"40\" is left out"));
    testing_support::WriteFile(resources / "ProjectSettings/Layers.json", "[1, 2");
    engine::LayerMask::Reload();
    EXPECT_EQ(engine::LayerMask::NameToLayer("ok"), -1);
    EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
    engine::LayerMask::Reload();  // the next test reads the real table
}

TEST(SceneHelpers, ScreenFactorStretchesByTheAspectAndPersistOutlivesASceneLoad) {
    testing_support::Harness h;
    h.world().SetScreenSize(540, 960);
    engine::RegisterComponents();
    services::RegisterComponents();
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<services::Persist>();
    auto* stretched = GameObject::Create("stretched")->AddComponent<services::ScreenFactor>();
    h.Step();
    EXPECT_EQ(stretched->transform()->localScale(), glm::vec3(0.5625f, 1.0f, 1.0f));
    engine::Ref<GameObject> keptRef(kept), goneRef(stretched->gameObject());
    ASSERT_TRUE(h.world().scenes().LoadScene("Bag"));
    h.Step();
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
}

}  // namespace
