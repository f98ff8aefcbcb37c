// Transitions and relations: what moves and resizes over time or with the screen.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;

// A component with one coin and a one-second timeline "t0" on it. Play starts it, h_.Step moves it
// on, and the tests read the result from the coin.
class TransitionTest : public UiTest {
protected:
    void SetUp() override {
        owner_ = Make<ui::UIComponent>("owner", 0, 0, 300, 300);
        auto coin = Box("coin", 0, 100, 50, 50);
        // A plain pointer, usable only while owner_ holds the coin.
        coin_ = coin.get();
        owner_->AddChild(coin);
        std::vector<ui::TransitionKey> keys(3);
        // Y runs from 100 to 0 over the full second and alpha from 1 to 0.2 over the first half.
        // The last key has no start value and no length: it hides the coin at second 1.
        keys[0] = {"coin", ui::TransitionProperty::Y, 0, 1, 100.0f, 0, ui::Ease::Linear};
        keys[1] = {"coin", ui::TransitionProperty::Alpha, 0, 0.5f, 1.0f, 0.2f, ui::Ease::Linear};
        keys[2] = {"coin", ui::TransitionProperty::Visible, 1, 0, std::nullopt, 0, ui::Ease::Linear};
        t_ = owner_->AddTransition("t0", std::move(keys));
        ui::UIRoot::inst().AddChild(owner_);
    }
    std::shared_ptr<ui::UIComponent> owner_;
    ui::UIObject* coin_ = nullptr;
    ui::Transition* t_ = nullptr;
};

TEST_F(TransitionTest, PlayedRunsItsTimelineAndCompletesOnce) {
    EXPECT_EQ(owner_->GetTransition("t0"), t_);
    EXPECT_FLOAT_EQ(t_->totalDuration(), 1.0f);
    int completed = 0;
    t_->Play([&] { ++completed; });
    EXPECT_TRUE(t_->playing());
    h_.Step(30);  // half a second at 60 fps
    // Halfway, y has covered half of 100, alpha has just reached its end value, and the hiding key
    // is still to come.
    EXPECT_NEAR(coin_->y(), 50, 1.0);
    EXPECT_NEAR(coin_->alpha(), 0.2, 0.01);
    EXPECT_TRUE(coin_->visible());
    // Step 70 lies past the end at step 60, so the extra frames would show a callback that runs
    // twice.
    h_.Step(40);
    EXPECT_FALSE(t_->playing());
    EXPECT_FLOAT_EQ(coin_->y(), 0);
    EXPECT_FALSE(coin_->visible());
    EXPECT_EQ(completed, 1);
}

TEST_F(TransitionTest, StoppedMidwayEndsAtOnce) {
    int completed = 0;
    t_->Play([&] { ++completed; });
    h_.Step(15);
    t_->Stop();  // jumps to the end without the completion callback
    EXPECT_FALSE(t_->playing());
    EXPECT_FLOAT_EQ(coin_->y(), 0);
    EXPECT_FALSE(coin_->visible());
    // A full second more, so that a completion merely delayed by the stop would still be caught.
    h_.Step(60);
    EXPECT_EQ(completed, 0);

    // The first stop left the coin at its end values, so its place and visibility are put back
    // before the second run.
    coin_->SetPosition(0, 100);
    coin_->SetVisible(true);
    t_->Play();
    h_.Step(15);
    float y = coin_->y();
    // After 15 steps the coin is about a quarter of the way, near 75. The 30 steps that follow
    // must not move it.
    t_->Stop(false);  // left where it is
    h_.Step(30);
    EXPECT_FLOAT_EQ(coin_->y(), y);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 100);
}

TEST_F(TransitionTest, LoopsUntilStoppedAndDiesWithItsOwner) {
    t_->Play(-1);
    // 150 steps are two and a half rounds of the timeline, so a single play would have ended long
    // before.
    h_.Step(150);
    EXPECT_TRUE(t_->playing());
    // coin_ must not be used after this, since the owner no longer holds the coin.
    owner_->RemoveChild(coin_);  // a key whose target is gone is skipped
    h_.Step(10);
    // The root holds the owner too, so it has to let go first. Only then does the reset drop the
    // last reference kept here and destroy the owner in mid-play.
    ui::UIRoot::inst().RemoveChild(owner_.get());
    owner_.reset();  // destroying a playing transition must not leave it ticking
    h_.Step(10);
}

TEST_F(UiTest, RootFollowsTheScreenAndFullScreenViewsFollowTheRoot) {
    ui::UIRoot& root = ui::UIRoot::inst();
    EXPECT_FLOAT_EQ(root.width(), 1080);
    EXPECT_FLOAT_EQ(root.height(), 1920);

    auto view = Make<ui::UIComponent>("view", 0, 0, 1080, 1920);
    auto footer = Box("footer", 0, 1800, 1080, 120);
    auto centre = Box("centre", 440, 860, 200, 200);
    auto bg = Box("bg", 0, 0, 1080, 1920);
    view->AddChild(bg);
    view->AddChild(footer);
    view->AddChild(centre);
    // Relations are added while everything has its design size, and the distances of that moment
    // are the ones kept: the footer ends at the view's bottom edge and the box sits at its middle.
    bg->AddRelation(view.get(), ui::RelationType::Size);
    footer->AddRelation(view.get(), ui::RelationType::BottomBottom);
    centre->AddRelation(view.get(), ui::RelationType::MiddleMiddle);
    view->MakeFullScreen();
    view->AddRelation(&root, ui::RelationType::Size);
    root.AddChild(view);

    struct ScreenCase {
        int w, h;
        float rootHeight;
    };
    // Wider than 9:16 keeps the design height, centred between bars.
    for (ScreenCase s : {ScreenCase{1080, 2340, 2340}, ScreenCase{540, 960, 1920}, ScreenCase{720, 1440, 2160},
                         ScreenCase{1200, 1920, 1920}, ScreenCase{600, 800, 1920}}) {
        // The cases run on the same tree without a reset, so the relations must follow growth as
        // well as shrinking. At 720 x 1440 the scale is 2/3 and the root becomes 1440 / (2/3) =
        // 2160 high, which puts the footer at 2040 and the middle at 1080.
        h_.world().SetScreenSize(s.w, s.h);
        EXPECT_FLOAT_EQ(root.width(), 1080) << s.w << "x" << s.h;
        EXPECT_NEAR(root.height(), s.rootHeight, 0.01) << s.w << "x" << s.h;
        float scale = std::min(s.w / 1080.0f, s.h / 1920.0f);
        EXPECT_FLOAT_EQ(root.contentScale(), scale);
        EXPECT_FLOAT_EQ(root.screenOffset().x, (s.w - 1080 * scale) / 2);
        EXPECT_NEAR(view->height(), s.rootHeight, 0.01);
        EXPECT_NEAR(bg->height(), s.rootHeight, 0.01);
        EXPECT_NEAR(footer->y(), s.rootHeight - 120, 0.01);
        EXPECT_NEAR(centre->y() + 100, s.rootHeight / 2, 0.01);
    }
    view->RemoveRelation(&root, ui::RelationType::Size);
    // The last case left the view 1920 high. The root now grows to 2000, and the view must stay
    // behind.
    h_.world().SetScreenSize(1080, 2000);
    EXPECT_NEAR(view->height(), 1920, 0.01);  // no longer follows
}

}  // namespace
