// Taps arrive through engine::Input: the UI takes a pointer that hits it, the scene gets the rest.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;
using Type = engine::PointerEvent::Type;

// Two overlapping buttons on a page, with a scene handler behind the UI. The members are public
// because the case table's setup functions reach them through a PointerTest reference, which
// protected access would not allow.
class PointerTest : public UiTest {
public:
    PointerTest() {
        h_.world().SetScreenSize(540, 960);  // half the design size: screen = logic / 2
        // Counts the presses the UI did not take. A press that hits a UI object must not arrive
        // here.
        h_.world().input().AddPointerHandler(
            [this](const engine::PointerEvent& e) {
                if (e.type == Type::Down) sceneDowns_++;
                return true;
            },
            100);
    }
    // Makes new objects on every call, since one test calls it again for each case. The buttons
    // cover 100 to 500 and 300 to 700 on both axes, so they overlap from 300 to 500, where the
    // upper one wins because it was added last.
    void SetUp() override {
        page_ = Make<ui::UIComponent>("page", 0, 0, 1080, 1920);
        lower_ = Make<ui::Button>("lower", 100, 100, 400, 400);
        upper_ = Make<ui::Button>("upper", 300, 300, 400, 400);
        page_->AddChild(lower_);
        page_->AddChild(upper_);
        ui::UIRoot::inst().AddChild(page_);
        for (auto* b : {lower_.get(), upper_.get()})
            b->AddClickListener([this](ui::EventContext& e) { clicks_.push_back(e.sender->name()); });
    }
    // A tap at logical (x, y).
    void Tap(float x, float y) { TapFromTo(x, y, x, y); }
    void TapFromTo(float x0, float y0, float x1, float y1) {
        // Halving turns logical into screen coordinates and holds only for the 540 x 960 screen
        // set in the constructor. Both events are queued before the one step.
        h_.world().input().Push(engine::PointerEvent{Type::Down, {x0 / 2, y0 / 2}, 0});
        h_.world().input().Push(engine::PointerEvent{Type::Up, {x1 / 2, y1 / 2}, 0});
        h_.Step();
    }
    std::shared_ptr<ui::UIComponent> page_;
    std::shared_ptr<ui::Button> lower_, upper_;
    std::vector<std::string> clicks_;
    int sceneDowns_ = 0;
};

TEST_F(PointerTest, ATapReachesTheTopmostTouchableObjectOnly) {
    struct Case {
        const char* what;
        float x, y;
        std::function<void(PointerTest&)> setup;
        std::vector<std::string> clicks;
        int sceneDowns;
    };
    // An untouchable page takes its buttons out as well, so the scene gets the tap. Adding a child
    // that is already there moves it to the end of the order, which is the top.
    const Case cases[] = {
        {"overlap goes to the upper", 400, 400, nullptr, {"upper"}, 0},
        {"lower alone", 150, 150, nullptr, {"lower"}, 0},
        {"upper hidden", 400, 400, [](PointerTest& t) { t.upper_->SetVisible(false); }, {"lower"}, 0},
        {"upper untouchable", 400, 400, [](PointerTest& t) { t.upper_->SetTouchable(false); }, {"lower"}, 0},
        {"whole page untouchable", 400, 400, [](PointerTest& t) { t.page_->SetTouchable(false); }, {}, 1},
        {"raised to the top", 400, 400,
         [](PointerTest& t) { t.page_->AddChild(t.page_->GetChildShared(t.lower_.get())); }, {"lower"}, 0},
        {"nothing there: the scene gets it", 900, 1500, nullptr, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first round the page made by the framework's own SetUp call still lies below this
        // one. RemoveChildren at the end of that round clears both, so later rounds have a single
        // page. A first row that expects the tap to pass through would hit the page below.
        SetUp();  // a fresh page over the last one
        if (c.setup) c.setup(*this);
        clicks_.clear();
        sceneDowns_ = 0;
        Tap(c.x, c.y);
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(sceneDowns_, c.sceneDowns);
        ui::UIRoot::inst().RemoveChildren();
    }
}

TEST_F(PointerTest, HitTestingFollowsScaleAndPosition) {
    ui::UIRoot& root = ui::UIRoot::inst();
    // HitTestAt takes logical coordinates, so nothing is halved here.
    EXPECT_EQ(root.HitTestAt({150, 150}), lower_.get());
    EXPECT_EQ(root.HitTestAt({650, 650}), upper_.get());
    EXPECT_EQ(root.HitTestAt({750, 750}), nullptr);
    // Half the size grows from 200 to 300, so the button now covers 200 to 800.
    upper_->SetScale(1.5f, 1.5f);  // around its centre (500, 500): now reaches 800
    EXPECT_EQ(root.HitTestAt({750, 750}), upper_.get());
    page_->SetPosition(0, 1000);
    EXPECT_EQ(root.HitTestAt({150, 150}), nullptr);
    // With the page 1000 lower, the lower button covers 1100 to 1500 in y. The page's offset is
    // taken off before its children are tested.
    EXPECT_EQ(root.HitTestAt({150, 1150}), lower_.get());
}

TEST_F(PointerTest, ATapThatEndsElsewhereIsNoClick) {
    // Pressed on the lower button and released on empty page: press and release must hit the same
    // object to make a click.
    TapFromTo(150, 150, 1000, 1800);
    EXPECT_TRUE(clicks_.empty());
    TapFromTo(410, 410, 600, 600);  // moved, but still on the upper button
    EXPECT_EQ(clicks_, (std::vector<std::string>{"upper"}));
}

TEST_F(PointerTest, ChildrenOfAButtonDoNotTakeItsTaps) {
    auto icon = Box("icon", 0, 0, 100, 100);
    upper_->AddChild(icon);
    icon->AddClickListener([this](ui::EventContext&) { clicks_.push_back("icon"); });
    // The point lies on the icon, which covers 300 to 400 on the page. The icon's own listener
    // stays silent and the button reports the click.
    Tap(320, 320);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"upper"}));
}

TEST_F(PointerTest, TextIsNoTargetButAnOpaqueComponentIs) {
    auto panel = Make<ui::UIComponent>("panel", 0, 1000, 500, 500);
    auto label = Make<ui::TextField>("label", 0, 0, 500, 500);
    label->SetText("hello");
    panel->AddChild(label);
    page_->AddChild(panel);
    ui::UIRoot& root = ui::UIRoot::inst();
    // The point is inside both the label and the panel, yet neither takes it: text is passed over,
    // and a plain component counts only through its children until it is made opaque.
    EXPECT_EQ(root.HitTestAt({100, 1100}), nullptr);
    panel->SetOpaque(true);
    EXPECT_EQ(root.HitTestAt({100, 1100}), panel.get());
}

}  // namespace

namespace {

TEST_F(PointerTest, TapsOnAWideScreenAreMappedPastTheSideBars) {
    h_.world().SetScreenSize(1200, 1920);  // 60 pixels of bar on each side
    // The scale is 1 on this screen, so screen x 210 less the bar of 60 is logical x 150, inside
    // the lower button.
    h_.world().input().Push(engine::PointerEvent{Type::Down, {60 + 150, 150}, 0});
    h_.world().input().Push(engine::PointerEvent{Type::Up, {60 + 150, 150}, 0});
    h_.Step();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"lower"}));
    clicks_.clear();
    // Screen x 30 becomes logical -30, left of the page, so the scene gets the press.
    h_.world().input().Push(engine::PointerEvent{Type::Down, {30, 150}, 0});  // on the bar
    h_.world().input().Push(engine::PointerEvent{Type::Up, {30, 150}, 0});
    h_.Step();
    EXPECT_TRUE(clicks_.empty());
    // The count was never reset, so 1 also shows that the first tap did not reach the scene.
    EXPECT_EQ(sceneDowns_, 1);
}

}  // namespace
