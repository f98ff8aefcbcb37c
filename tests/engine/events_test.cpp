/*
 * Checks the static event dispatcher: listeners register under a name with their argument types
 * and an owner, and a send calls the matching ones in order. Handlers append to one list of
 * strings, so a single comparison shows who ran, in what order and with which arguments. Events
 * sent to an object travel on a channel apart from the global one, even under the same name.
 */
#include <gtest/gtest.h>

#include "engine/events.h"
#include "engine/object.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Events : public ::testing::Test {
protected:
    // The dispatcher is shared by the whole process, so without this, handlers capturing one
    // test's locals could be called in the next.
    Harness h_;  // clears the dispatcher before and after
    std::vector<std::string> got_;
};

TEST_F(Events, DeliveredInRegistrationOrderWithTheirArguments) {
    int a = 0, b = 0;
    // The owner is just an address used as a key; two locals are enough to stand for two owners.
    EventDispatcher::AddListener<int, std::string>("E", &a, [&](int n, std::string s) { got_.push_back("a" + std::to_string(n) + s); });
    EventDispatcher::AddListener<int, std::string>("E", &b, [&](int n, std::string s) { got_.push_back("b" + std::to_string(n) + s); });
    EventDispatcher::AddListener<>("Other", &a, [&] { got_.push_back("other"); });
    EventDispatcher::Send("E", 3, std::string("x"));
    EventDispatcher::Send("E", 4, "y");  // a text literal is sent as text
    EXPECT_EQ(got_, (std::vector<std::string>{"a3x", "b3x", "a4y", "b4y"}));
    EXPECT_TRUE(EventDispatcher::HasListener("Other"));
    EXPECT_FALSE(EventDispatcher::HasListener("Nobody"));
    EventDispatcher::Send("Nobody");  // nothing happens
}

TEST_F(Events, ThreeArgumentsAndNone) {
    float sum = 0;
    // Uses three different number types, which have to match the send below exactly: 1, 2.5f and
    // 0.5 add up to 4.
    EventDispatcher::AddListener<int, float, double>("Three", this, [&](int x, float y, double z) { sum = static_cast<float>(x + y + z); });
    EventDispatcher::AddListener<>("None", this, [&] { got_.push_back("none"); });
    EventDispatcher::Send("Three", 1, 2.5f, 0.5);
    EventDispatcher::Send("None");
    EXPECT_FLOAT_EQ(sum, 4.0f);
    EXPECT_EQ(got_, (std::vector<std::string>{"none"}));
}

TEST_F(Events, UnregisteringByOwnerIdOrNameAndDuringASend) {
    int page = 0, other = 0;
    EventDispatcher::AddListener<>("A", &page, [&] { got_.push_back("page A"); });
    EventDispatcher::AddListener<>("B", &page, [&] { got_.push_back("page B"); });
    int id = EventDispatcher::AddListener<>("A", &other, [&] { got_.push_back("other A"); });
    // Drops both of the page's handlers, under "A" and "B", in one call; the other owner's handler
    // on "A" stays.
    EventDispatcher::RemoveOwner(&page);
    EventDispatcher::Send("A");
    EventDispatcher::Send("B");
    EXPECT_EQ(got_, (std::vector<std::string>{"other A"}));
    EventDispatcher::RemoveListener(id);
    EventDispatcher::Send("A");
    EXPECT_EQ(got_.size(), 1u);

    // A handler that removes a later one stops it from running in the same send.
    got_.clear();
    EventDispatcher::AddListener<>("C", &page, [&] {
        got_.push_back("first");
        // Removes by name and owner while "C" is being sent. The handlers before and after the
        // removed one still run, once each.
        EventDispatcher::RemoveListener("C", &other);
    });
    EventDispatcher::AddListener<>("C", &other, [&] { got_.push_back("second"); });
    // The same owner may register twice under one name; both handlers are kept.
    EventDispatcher::AddListener<>("C", &page, [&] { got_.push_back("third"); });
    EventDispatcher::Send("C");
    EXPECT_EQ(got_, (std::vector<std::string>{"first", "third"}));
}

// All three handlers share the name and the owner, so only the channel tells them apart. A send to
// an object doesn't reach the global handler, nor a global send the objects.
TEST_F(Events, TargetedChannelReachesOnlyThatObject) {
    GameObject* one = GameObject::Create("one");
    GameObject* two = GameObject::Create("two");
    EventDispatcher::AddTargetListener<int>(one, "Hit", this, [&](int n) { got_.push_back("one" + std::to_string(n)); });
    EventDispatcher::AddTargetListener<int>(two, "Hit", this, [&](int n) { got_.push_back("two" + std::to_string(n)); });
    EventDispatcher::AddListener<int>("Hit", this, [&](int n) { got_.push_back("global" + std::to_string(n)); });
    EventDispatcher::SendTo(one, "Hit", 1);
    EventDispatcher::SendTo(two, "Hit", 2);
    EventDispatcher::Send("Hit", 3);
    EXPECT_EQ(got_, (std::vector<std::string>{"one1", "two2", "global3"}));
}

// Argument types are compared, not converted: a float is not cut down to an int for the first
// handler.
TEST_F(Events, ArgumentsOfAnotherTypeAreLoggedAndOtherHandlersStillRun) {
    EventDispatcher::AddListener<int>("T", this, [&](int) { got_.push_back("int"); });
    EventDispatcher::AddListener<float>("T", this, [&](float) { got_.push_back("float"); });
    EventDispatcher::Send("T", 1.5f);
    EXPECT_EQ(got_, (std::vector<std::string>{"float"}));
    EXPECT_TRUE(h_.log().Contains("event \"T\" sent with arguments its handler does not take"));
    EventDispatcher::Send("T");
    // One mismatch from the float send, plus two from the send without arguments, which suits
    // neither handler.
    EXPECT_EQ(h_.log().Count("event \"T\" sent with arguments its handler does not take"), 3);
}

}  // namespace
