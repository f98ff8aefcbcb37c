/*
 * Drives the world's Input through a Harness. Events are pushed into Input, and a Step of the
 * harness hands them to the registered handlers and updates the button, key and position states
 * that code polls. DeliverNow does the handing out without waiting for a frame. The handlers
 * record their calls in a local list, so the tests check both who heard an event and in what
 * order.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/world.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Lower order numbers run first, whatever the order of registration: the handler with 100 is added
// before the one with 0 and still runs second.
TEST(Input, HandlersRunByOrderUntilOneTakesTheEvent) {
    Harness h;
    Input& in = h.world().input();
    std::vector<std::string> got;
    bool firstTakes = false;
    // The comma expression records the call, then yields the bool that says whether the event is
    // taken.
    in.AddPointerHandler([&](const PointerEvent&) { return got.push_back("late"), false; }, 100);
    int early = in.AddPointerHandler([&](const PointerEvent&) { return got.push_back("early"), firstTakes; }, 0);
    in.Push(PointerEvent{PointerEvent::Type::Down, {1, 2}, 0});
    h.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"early", "late"}));
    firstTakes = true;
    in.Push(PointerEvent{PointerEvent::Type::Up, {1, 2}, 0});
    h.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"early", "late", "early"}));
    // firstTakes is still true here, so the early handler would take the Move if it were still
    // registered; "late" as the last entry shows that it is gone.
    in.RemoveHandler(early);
    in.Push(PointerEvent{PointerEvent::Type::Move, {1, 2}, 0});
    h.Step();
    EXPECT_EQ(got.back(), "late");
}

// The Down and Up queries hold for the one frame that got the event, while GetMouseButton and
// GetKey hold from the press until the release.
TEST(Input, ButtonAndKeyStatesLastTheirFrame) {
    Harness h;
    Input& in = h.world().input();
    in.Push(PointerEvent{PointerEvent::Type::Down, {10, 20}, 0});
    in.Push(KeyEvent{"P", true});
    h.Step();
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_EQ(in.mousePosition(), glm::vec2(10, 20));
    EXPECT_TRUE(in.GetKeyDown("P"));
    EXPECT_TRUE(in.GetKey("P"));
    // A frame without new events ends the Down states but leaves the button and key held.
    h.Step();
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_FALSE(in.GetKeyDown("P"));
    EXPECT_TRUE(in.GetKey("P"));
    in.Push(PointerEvent{PointerEvent::Type::Up, {30, 40}, 0});
    in.Push(KeyEvent{"P", false});
    h.Step();
    EXPECT_FALSE(in.GetMouseButton());
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_EQ(in.mousePosition(), glm::vec2(30, 40));
    EXPECT_FALSE(in.GetKey("P"));
}

// A script's key between frames reaches the handlers at once, and the frame after it still
// reports the press to whatever polls for it.
TEST(Input, InputDeliveredBetweenFramesCountsForTheNextFrame) {
    Harness h;
    Input& in = h.world().input();
    std::vector<std::string> got;
    in.AddKeyHandler([&](const KeyEvent& k) { return got.push_back(k.key + (k.down ? "+" : "-")), false; }, 0);
    in.AddTextHandler([&](const TextEvent& t) { return got.push_back(t.text), false; }, 0);
    h.Step();
    // Press and release both arrive before the next frame, so that frame reports GetKeyDown true
    // while GetKey is already false: a short tap is not lost to polling code.
    in.Push(KeyEvent{"P", true});
    in.Push(KeyEvent{"P", false});
    in.Push(TextEvent{"hi"});
    in.Push(PointerEvent{PointerEvent::Type::Down, {5, 5}, 0});
    in.DeliverNow();
    EXPECT_EQ(got, (std::vector<std::string>{"P+", "P-", "hi"}));
    h.Step();
    EXPECT_EQ(got.size(), 3u);  // not handed out twice
    EXPECT_TRUE(in.GetKeyDown("P"));
    EXPECT_FALSE(in.GetKey("P"));
    EXPECT_TRUE(in.GetMouseButtonDown());
    h.Step();
    EXPECT_FALSE(in.GetKeyDown("P"));
    EXPECT_FALSE(in.GetMouseButtonDown());
}

// Escape is taken at order 1 and never reaches the handler at order 5; 7 is declined there and
// goes on, giving a7 and then b7.
TEST(Input, KeyHandlersStopAtTheFirstThatTakesTheKey) {
    Harness h;
    Input& in = h.world().input();
    std::vector<std::string> got;
    in.AddKeyHandler([&](const KeyEvent& k) { return got.push_back("b" + k.key), false; }, 5);
    in.AddKeyHandler([&](const KeyEvent& k) { return got.push_back("a" + k.key), k.key == "Escape"; }, 1);
    in.Push(KeyEvent{"Escape", true});
    in.Push(KeyEvent{"7", true});
    h.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"aEscape", "a7", "b7"}));
}


// While the world is paused only what sits on top of the game (a video, a veil) hears input.
TEST(Input, APausedWorldServesOnlyHandlersOnTop) {
    Harness h;
    Input& in = h.world().input();
    std::vector<std::string> got;
    in.AddPointerHandler([&](const PointerEvent&) { return got.push_back("page"), false; }, 0);
    in.AddKeyHandler([&](const KeyEvent&) { return got.push_back("page key"), false; }, 10);
    in.AddPointerHandler([&](const PointerEvent&) { return got.push_back("overlay"), false; }, Input::kOnTop);
    in.AddKeyHandler([&](const KeyEvent&) { return got.push_back("overlay key"), false; }, Input::kOnTop);
    h.world().SetPaused(PauseReason::Video, true);
    in.Push(PointerEvent{PointerEvent::Type::Down, {1, 2}, 0});
    in.Push(KeyEvent{"Y", true});
    h.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"overlay", "overlay key"}));
    // Input that was withheld during the pause is not replayed: after this the page handlers hear
    // only the Up and the key release, not the earlier Down and press.
    h.world().SetPaused(PauseReason::Video, false);
    in.Push(PointerEvent{PointerEvent::Type::Up, {1, 2}, 0});
    in.Push(KeyEvent{"Y", false});
    h.Step();
    // The overlay handlers were added last but run first, so kOnTop sorts ahead of orders 0 and
    // 10. They return false, which lets the page hear the event too.
    EXPECT_EQ(got, (std::vector<std::string>{"overlay", "overlay key", "overlay", "page", "overlay key", "page key"}));
}

}  // namespace
