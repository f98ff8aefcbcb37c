/*
 * Tests the touch stick in two ways: by calling its pointer handlers on a small hand-built canvas,
 * and by pushing raw pointer events through the real scene. A Sent object collects the stick's
 * events, and tests compare them with the knob, the base and the stick's fields. A drag needs
 * control and runs begin, move, end, giving one start, a report of angle and strength for moves
 * with a sideways part, and one stop. Presses are timed separately for double taps, and clicks
 * look for a collider in front of the main camera. In the real scene UI pages take their pointers
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "scene/joystick.h"
#include "support/game_scene.h"
#include "ui/package.h"
#include "ui/root.h"
#include "ui/shapes.h"

using engine::EventDispatcher;
using engine::GameObject;
using engine::PointerEventData;
using scene::Joystick;

namespace {

struct Mover {
    float angle, strength;
};

// What the stick sent.
struct Sent {
    std::vector<Mover> movers;
    int starts = 0, stops = 0, doubles = 0, releases = 0;
    // The listeners capture this object's address, so a Sent must not be copied or moved once it
    // watches. The same address is their owner key.
    void Watch() {
        EventDispatcher::AddListener<float, float>("GAME_MSG_MOVER", this,
                                                   [this](float a, float d) { movers.push_back({a, d}); });
        EventDispatcher::AddListener<>("GAME_MSG_MOVESTART", this, [this] { ++starts; });
        EventDispatcher::AddListener<>("GAME_MSG_MOVESTOP", this, [this] { ++stops; });
        EventDispatcher::AddListener<>("GAME_MSG_DOUBLECLICK", this, [this] { ++doubles; });
        EventDispatcher::AddListener<>("GAME_MSG_DOUBLECLICKRELEASE", this, [this] { ++releases; });
    }
};

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = GameObject::Create("JoystickCanvas");
        canvas->AddComponent<engine::UICanvas>();
        GameObject* go = GameObject::Create("Joystick", canvas->transform());
        go->AddComponent<engine::RectTransform>();
        GameObject::Create("back", go->transform())->AddComponent<engine::RectTransform>();
        GameObject::Create("dir", go->transform())->AddComponent<engine::RectTransform>();
        stick = go->AddComponent<Joystick>();
        GameObject* camera = GameObject::Create("Main Camera");
        camera->AddComponent<engine::Camera>();
        sent.Watch();
        h.Step();
    }
    // A pointer event at a screen point (origin at the bottom left) with its movement.
    static PointerEventData At(glm::vec2 p, glm::vec2 delta = glm::vec2(0.0f)) {
        PointerEventData e;
        e.position = p;
        e.delta = delta;
        return e;
    }
    glm::vec2 centre() {
        // Divides before the cast, so the result is in whole pixels like the base the stick sets:
        // 1001 by 1999 gives (333, 499).
        return {static_cast<float>(h.world().screenWidth() / 3), static_cast<float>(h.world().screenHeight() / 4)};
    }
    void BeginDrag() {
        auto e = At(centre());
        stick->OnBeginDrag(e);
    }
    // Passes the offset both as position and as movement, which agree only for the first move
    // after BeginDrag; a later move needs a delta of its own.
    void DragTo(glm::vec2 offset) {
        auto e = At(centre() + offset, offset);
        stick->OnDrag(e);
    }
    bool knobShown() const { return stick->m_Dir->gameObject()->activeSelf(); }

    testing_support::Harness h{0.05};
    Joystick* stick = nullptr;
    Sent sent;
};

TEST_F(JoystickTest, StartsHiddenWithoutControl) {
    ASSERT_TRUE(stick->m_Dir);
    ASSERT_TRUE(stick->m_BackImage);
    EXPECT_TRUE(h.log().Contains("m_Dir.name:dir"));
    EXPECT_FALSE(knobShown());
    EXPECT_FALSE(stick->m_BackImage->gameObject()->activeSelf());
    EXPECT_TRUE(stick->m_MainCamera);
    EXPECT_FALSE(stick->m_IsController);
    BeginDrag();
    DragTo({300, 0});
    EXPECT_EQ(sent.starts, 0);
    EXPECT_TRUE(sent.movers.empty());
    EXPECT_FALSE(knobShown());
}

TEST_F(JoystickTest, DragBeginPlacesTheBaseAtAThirdAndAQuarterOfTheScreen) {
    h.world().SetScreenSize(1001, 1999);
    stick->m_IsController = true;
    BeginDrag();
    EXPECT_EQ(stick->transform()->position(), glm::vec3(333, 499, 0));
    EXPECT_EQ(stick->x, 333.0f);
    EXPECT_EQ(stick->y, 499.0f);
    EXPECT_EQ(sent.starts, 1);
    EXPECT_TRUE(knobShown());
    EXPECT_TRUE(stick->m_BackImage->gameObject()->activeSelf());
}

// One drag and its expected outcome. When reports is false the angle and strength are not
// compared, only the knob's place.
struct DragCase {
    glm::vec2 offset;
    bool reports;
    float angle, strength;
    glm::vec3 knob;
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

// The knob follows the pointer up to 200 units from the base, and its distance is the strength:
// (300, 0) stops at (200, 0), and (-50, -50) gives 70.7107. Angles run counterclockwise from
// straight up, with 90 left and 270 right, so (100, 100) gives 270 + 45.0255. With no sideways
// part nothing is reported, though the knob still moves.
TEST_P(JoystickDragTest, ReportsAngleAndStrength) {
    const DragCase& c = GetParam();
    stick->m_IsController = true;
    BeginDrag();
    DragTo(c.offset);
    glm::vec3 knob = stick->m_Dir->localPosition();
    EXPECT_NEAR(knob.x, c.knob.x, 1e-2f);
    EXPECT_NEAR(knob.y, c.knob.y, 1e-2f);
    if (!c.reports) {
        EXPECT_TRUE(sent.movers.empty());
        return;
    }
    ASSERT_EQ(sent.movers.size(), 1u);
    EXPECT_NEAR(sent.movers[0].angle, c.angle, 0.01f);
    EXPECT_NEAR(sent.movers[0].strength, c.strength, 0.01f);
}

// atan(1) with the stick's factor is 45.0255 degrees rather than 45.
INSTANTIATE_TEST_SUITE_P(
    Directions, JoystickDragTest,
    ::testing::Values(DragCase{{300, 0}, true, 270.0f, 200.0f, {200, 0, 0}},
                      DragCase{{-300, 0}, true, 90.0f, 200.0f, {-200, 0, 0}},
                      DragCase{{100, 100}, true, 315.0255f, 141.4214f, {100, 100, 0}},
                      DragCase{{-50, -50}, true, 135.0255f, 70.7107f, {-50, -50, 0}},
                      DragCase{{0, 150}, false, 0, 0, {0, 150, 0}},
                      DragCase{{0, 500}, false, 0, 0, {0, 200, 0}}));

TEST_F(JoystickTest, DragAccumulatesThePointerMovement) {
    stick->m_IsController = true;
    BeginDrag();
    float x0 = stick->x, y0 = stick->y;
    auto e = At(centre() + glm::vec2(30, 20), {30, 20});
    stick->OnDrag(e);
    EXPECT_EQ(stick->x, x0 + 30);
    // Pointer events count y upwards and the stick's y counts downwards, so 20 up lowers it by 20.
    EXPECT_EQ(stick->y, y0 - 20);
}

TEST_F(JoystickTest, DragEndReportsOnceMoreThenHidesAndStops) {
    stick->m_IsController = true;
    BeginDrag();
    DragTo({300, 0});
    // The pointer crosses from 300 right to 300 left, a movement of -600, so the last report must
    // be 90 instead of the 270 before it.
    auto e = At(centre() + glm::vec2(-300, 0), {-600, 0});
    stick->OnEndDrag(e);
    ASSERT_EQ(sent.movers.size(), 2u);
    EXPECT_NEAR(sent.movers[1].angle, 90.0f, 0.01f);
    EXPECT_EQ(sent.stops, 1);
    EXPECT_FALSE(knobShown());
    EXPECT_EQ(stick->m_Dir->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(stick->x, 0.0f);
    EXPECT_EQ(stick->y, 0.0f);
}

TEST_F(JoystickTest, TurningControlOffMidDragStopsIt) {
    stick->m_IsController = true;
    BeginDrag();
    DragTo({120, 40});
    // Taking control away ends the drag with one stop and puts the knob back; giving control back
    // sends no further stop.
    stick->SetIsController(false);
    EXPECT_EQ(sent.stops, 1);
    EXPECT_FALSE(knobShown());
    EXPECT_EQ(stick->m_Dir->localPosition(), glm::vec3(0.0f));
    size_t reported = sent.movers.size();
    DragTo({200, 0});
    EXPECT_EQ(sent.movers.size(), reported);
    stick->SetIsController(true);
    EXPECT_EQ(sent.stops, 1);
}

// The window opens at a press and stays anchored there: a press less than 0.25 s after the
// anchor is a double tap, a later one opens a new window.
TEST_F(JoystickTest, DoubleTapsCountFromThePressThatOpenedTheWindow) {
    struct Press {
        double at;
        bool isDouble;
    };
    // 0.1 and 0.2 lie within 0.25 s of the press at 0. The one at 0.3 does not, though it comes
    // 0.1 s after the last, so it opens a new window. 0.45 is 0.15 s after that and counts; 0.8 is
    // 0.5 s after it and opens another. That makes three double taps.
    std::vector<Press> presses{{0.0, false}, {0.1, true}, {0.2, true}, {0.3, false}, {0.45, true}, {0.8, false}};
    double t0 = engine::Time::realtimeSinceStartup();
    stick->m_IsController = true;
    int doubles = 0;
    for (const Press& p : presses) {
        // The allowance keeps rounding in the clock from costing an extra 0.05 s frame, which
        // would shift the gaps under test.
        ASSERT_TRUE(h.RunUntil([&] { return engine::Time::realtimeSinceStartup() - t0 >= p.at - 1e-6; }));
        auto e = At({10, 10});
        stick->OnPointerDown(e);
        EXPECT_EQ(stick->IsDoubleClick, p.isDouble) << p.at;
        doubles += p.isDouble;
        stick->OnPointerUp(e);
        EXPECT_FALSE(stick->IsDoubleClick);
    }
    EXPECT_EQ(sent.doubles, doubles);
    EXPECT_EQ(sent.releases, doubles);
    EXPECT_EQ(h.log().Count("----------------------------双击---------------------------------"), doubles);
    EXPECT_EQ(h.log().Count("----------------------------双击------释放---------------------------"), doubles);
}

TEST_F(JoystickTest, TheFirstPressIsNeverADoubleTap) {
    auto e = At({10, 10});
    // A single 0.05 s frame has run so far, so a window counted from a clock start of zero could
    // still be open here.
    stick->OnPointerDown(e);
    EXPECT_FALSE(stick->IsDoubleClick);
    EXPECT_EQ(sent.doubles, 0);
}

TEST_F(JoystickTest, DoubleTapsAreSeenWithoutControlButReleasedOnlyWithIt) {
    auto e = At({10, 10});
    stick->OnPointerDown(e);
    stick->OnPointerUp(e);
    stick->OnPointerDown(e);
    EXPECT_EQ(sent.doubles, 1);
    stick->OnPointerUp(e);
    EXPECT_EQ(sent.releases, 0);
    // Without control the release is not sent and the flag is not cleared, so it stays set.
    EXPECT_TRUE(stick->IsDoubleClick);
}

TEST_F(JoystickTest, AClickPicksTheColliderUnderThePointerWithinReach) {
    engine::Camera* camera = stick->m_MainCamera.get();
    struct Case {
        float distance;
        bool picked;
    };
    // The sphere of radius 2 at 99 begins at 97 and is picked; the one at 150 begins at 148 and is
    // not, so the reach ends between the two.
    for (Case c : {Case{20, true}, Case{99, true}, Case{150, false}}) {
        GameObject* target = GameObject::Create("target");
        target->transform()->SetPosition({0, 0, c.distance});
        target->AddComponent<engine::SphereCollider>()->radius = 2.0f;
        int chosen = 0;
        EventDispatcher::AddTargetListener<>(target, "OnChoose", this, [&] { ++chosen; });
        h.Step();
        glm::vec3 screen = camera->WorldToScreenPoint(target->transform()->position());
        auto e = At({screen.x, screen.y});
        stick->OnPointerClick(e);
        EXPECT_EQ(chosen, c.picked ? 1 : 0) << c.distance;
        // The listener refers to chosen, which ends with this pass, so it has to go first. The
        // target is destroyed at once, since a near sphere left in place would stand in front of
        // the next one.
        EventDispatcher::RemoveOwner(this);
        GameObject::DestroyImmediate(target);
    }
}

// Real pointer input in the real scene: the UI toolkit takes what lands on its objects, the stick
// gets the rest.
class JoystickInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        sent.Watch();
        ASSERT_TRUE(testing_support::StartGameScene(h));
        GameObject* go = GameObject::Find("JoystickCanvas/Joystick");
        ASSERT_NE(go, nullptr);
        stick = go->GetComponent<Joystick>();
        ASSERT_NE(stick, nullptr);
    }
    // Input positions have their origin at the top left.
    void Push(engine::PointerEvent::Type type, glm::vec2 p) {
        engine::PointerEvent e;
        e.type = type;
        e.position = p;
        h.world().input().Push(e);
        h.Step();
    }
    // Spreads the movement over four frames, a quarter of the way each: 540 to 740 passes 590, 640
    // and 690. The input system thus sees a drag that begins and goes on instead of one jump.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Push(engine::PointerEvent::Type::Down, from);
        for (int i = 1; i <= 4; ++i) Push(engine::PointerEvent::Type::Move, glm::mix(from, to, i / 4.0f));
        Push(engine::PointerEvent::Type::Up, to);
    }

    testing_support::Harness h{0.05};
    Joystick* stick = nullptr;
    Sent sent;
};

TEST_F(JoystickInputTest, TheSceneGivesTheStickControlAndPointerInput) {
    EXPECT_TRUE(stick->m_IsController);
    Drag({540, 1400}, {740, 1400});
    EXPECT_EQ(sent.starts, 1);
    EXPECT_FALSE(sent.movers.empty());
    EXPECT_EQ(sent.stops, 1);
    EXPECT_FALSE(stick->m_Dir->gameObject()->activeSelf());
}

TEST_F(JoystickInputTest, PointersOnTheUIPagesNeverReachTheStick) {
    auto page = std::make_shared<ui::Graph>();
    page->SetSize(1080, 1000);
    page->SetPosition(0, 0);
    int clicks = 0;
    page->AddClickListener([&](ui::EventContext&) { ++clicks; });
    ui::UIRoot::inst().AddChild(page);

    // y counts from the top here, so 500 lies on the page of height 1000 and 1500 lies below it.
    Drag({540, 500}, {740, 500});
    Push(engine::PointerEvent::Type::Down, {540, 500});
    Push(engine::PointerEvent::Type::Up, {540, 500});
    EXPECT_EQ(clicks, 2);  // the drag ended on the page too
    EXPECT_EQ(sent.starts, 0);
    EXPECT_EQ(sent.doubles, 0);
    EXPECT_TRUE(sent.movers.empty());

    Drag({540, 1500}, {740, 1500});  // below the page
    EXPECT_EQ(sent.starts, 1);
    ui::UIRoot::inst().RemoveChild(page.get());
}

// The game's pages are opaque and fill the screen: while one is open the stick gets nothing, and
// the page's buttons still work.
TEST_F(JoystickInputTest, AnOpenPageTakesEveryPointer) {
    ASSERT_NE(ui::UIPackage::AddPackage("UI/Quizbolt"), nullptr);
    std::shared_ptr<ui::UIObject> menu = ui::UIPackage::CreateObject("Quizbolt", "MainMenu");
    ASSERT_NE(menu, nullptr);
    menu->MakeFullScreen();
    ui::UIRoot::inst().AddChild(menu);
    ui::UIObject* start = menu->AsComponent()->GetChild("btn_start1");
    ASSERT_NE(start, nullptr);
    int clicks = 0;
    start->AddClickListener([&](ui::EventContext&) { ++clicks; });

    float scale = ui::UIRoot::inst().contentScale();
    for (glm::vec2 p : {glm::vec2(20, 20), glm::vec2(540, 1900), glm::vec2(1060, 960), glm::vec2(300, 1500)}) {
        // The points are in UI units and are scaled to screen pixels. Some drags leave the page,
        // such as (20, 20) to (170, -100), and still must not reach the stick, because the press
        // landed on the page.
        Drag(p * scale, (p + glm::vec2(150, -120)) * scale);
        Push(engine::PointerEvent::Type::Down, p * scale);
        Push(engine::PointerEvent::Type::Up, p * scale);
    }
    EXPECT_EQ(sent.starts, 0);
    EXPECT_EQ(sent.doubles, 0);
    EXPECT_TRUE(sent.movers.empty());

    glm::vec2 centre = start->LocalToRoot().Map({start->width() / 2, start->height() / 2}) * scale;
    Push(engine::PointerEvent::Type::Down, centre);
    Push(engine::PointerEvent::Type::Up, centre);
    // Counting began before the loop, so exactly one click also shows that none of the four points
    // hit this button.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sent.doubles, 0);
    ui::UIRoot::inst().RemoveChild(menu.get());
}

}  // namespace
