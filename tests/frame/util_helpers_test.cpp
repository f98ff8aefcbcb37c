// Util's hierarchy, sorting-layer, coordinate, digest and duration helpers on a real world.
#include <gtest/gtest.h>

#include <thread>

#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "frame/util.h"
#include "support/harness.h"

namespace {

using engine::GameObject;
using engine::Transform;
using frame::SortOrder;
using frame::Util;

// Two nodes named Target sit at the same depth, Root/A/Target and Root/B/Target, so the searches
// below show which branch is taken first.
TEST(UtilHierarchy, PathsSearchesAndReparenting) {
    testing_support::Harness h;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* deep = GameObject::Create("Target", a->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject* direct = GameObject::Create("Target", b->transform());

    // Names are joined from the topmost ancestor down, and a null transform gives an empty text.
    EXPECT_EQ(Util::GetTransformPath(deep->transform()), "Root/A/Target");
    EXPECT_EQ(Util::GetTransformPath(root->transform()), "Root");
    EXPECT_EQ(Util::GetTransformPath(nullptr), "");

    // The node itself first, even when a child shares its name.
    GameObject* self = GameObject::Create("Target", deep->transform());
    EXPECT_EQ(Util::FindRecursive(deep->transform(), "Target"), deep->transform());
    EXPECT_EQ(Util::FindRecursive(self->transform(), "Target"), self->transform());
    // Depth first through the children in order: A's grandchild before B's child.
    EXPECT_EQ(Util::FindRecursive(root->transform(), "Target"), deep->transform());
    EXPECT_EQ(Util::FindRecursive(b->transform(), "Target"), direct->transform());
    // A name with slashes is matched as a path below the start node.
    EXPECT_EQ(Util::FindRecursive(root->transform(), "A/Target"), deep->transform());
    EXPECT_EQ(Util::FindRecursive(root->transform(), "Nothing"), nullptr);
    EXPECT_EQ(Util::FindRecursive(nullptr, "Root"), nullptr);

    // Position, rotation and scale are moved off their defaults first, so that SetParent's reset
    // of all three can be seen: the node takes its new parent's frame instead of keeping its place
    // in the world.
    b->transform()->SetLocalPosition({5, 6, 7});
    b->transform()->SetLocalEulerAngles({0, 45, 0});
    b->transform()->SetLocalScale({2, 2, 2});
    Util::SetParent(b->transform(), a->transform());
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(b->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::length(b->transform()->localEulerAngles()), 0.0f, 1e-3f);
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(1.0f));
    Util::SetParent(nullptr, a->transform());  // nothing to do

    Util::SetActive(a, false);
    EXPECT_FALSE(a->activeSelf());
    // SetActive cleared A's own flag; Target is inactive through its ancestor.
    EXPECT_FALSE(deep->activeInHierarchy());
    Util::SetActive(nullptr, true);

    EXPECT_TRUE(Util::CheckValid(direct));
    // The Ref notices the destruction: after the frame it tests false and CheckValid refuses what
    // get() gives, whereas the raw pointer must not be used any more.
    engine::Ref<GameObject> gone(direct);
    GameObject::Destroy(direct);
    h.Step();  // destruction waits for the end of the frame
    EXPECT_FALSE(gone);
    EXPECT_FALSE(Util::CheckValid(gone.get()));
    EXPECT_FALSE(Util::CheckValid(nullptr));
}

TEST(UtilHierarchy, GetOrAddAndRemoveComponents) {
    testing_support::Harness h;
    GameObject* go = GameObject::Create("Holder");
    // Util's GetComponent adds a missing component, so the first call creates the renderer and the
    // second must find that same one. A null object gets null.
    engine::Renderer* added = Util::GetComponent<engine::Renderer>(go);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Util::GetComponent<engine::Renderer>(go), added);
    EXPECT_EQ(go->GetComponents<engine::Renderer>().size(), 1u);
    EXPECT_EQ(Util::GetComponent<engine::Renderer>(nullptr), nullptr);
    Util::RemoveComponent<engine::Renderer>(go);
    h.Step();
    // Asked of the object itself, because Util's GetComponent would add a new renderer.
    EXPECT_EQ(go->GetComponent<engine::Renderer>(), nullptr);
    Util::RemoveComponent<engine::Renderer>(go);  // nothing left to remove
}

TEST(UtilSortingLayer, EveryModeOnActiveRenderers) {
    struct Case {
        SortOrder mode;
        std::vector<int> orders;  // first, second, particle renderer
        bool fudgeError;
    };
    // The renderers start at 3, 7 and 1 and the call passes 10. SET gives each 10, INCREASE counts
    // up from 10 in visiting order, BASE adds 10 to the old order (3 becomes 13), and FUDGE
    // changes the particle renderer alone. NONE leaves the orders, though the layer name is set in
    // every mode.
    const Case cases[] = {
        {SortOrder::NONE, {3, 7, 1}, false},
        {SortOrder::SET, {10, 10, 10}, false},
        {SortOrder::INCREASE, {10, 11, 12}, false},
        {SortOrder::BASE, {13, 17, 11}, false},
        {SortOrder::FUDGE, {3, 7, 8}, true},  // 10 - trunc(2.9)
    };
    for (const Case& c : cases) {
        // A new harness for each case starts with its own log and world, which the exact counts at
        // the end depend on.
        testing_support::Harness h;
        GameObject* root = GameObject::Create("Effect");
        auto* first = root->AddComponent<engine::Renderer>();
        first->sortingOrder = 3;
        GameObject* child = GameObject::Create("Glow", root->transform());
        auto* second = child->AddComponent<engine::Renderer>();
        second->sortingOrder = 7;
        GameObject* sparks = GameObject::Create("Sparks", root->transform());
        sparks->AddComponent<engine::ParticleSystem>();
        auto* particles = sparks->GetComponent<engine::ParticleSystemRenderer>();
        ASSERT_NE(particles, nullptr) << "a particle system brings its renderer";
        particles->sortingOrder = 1;
        particles->sortingFudge = 2.9f;
        // An inactive object is passed over: its renderer keeps the Default layer and order 0.
        GameObject* hidden = GameObject::Create("Hidden", root->transform());
        auto* inactive = hidden->AddComponent<engine::Renderer>();
        hidden->SetActive(false);

        Util::RendererSortingLayer(root, "Particle1", 10, c.mode);
        EXPECT_EQ((std::vector<int>{first->sortingOrder, second->sortingOrder, particles->sortingOrder}), c.orders)
            << static_cast<int>(c.mode);
        EXPECT_EQ(second->sortingLayerName, "Particle1");
        EXPECT_EQ(inactive->sortingLayerName, "Default");
        EXPECT_EQ(inactive->sortingOrder, 0);
        // Each plain renderer met in FUDGE mode logs one error naming its own object.
        EXPECT_EQ(h.log().Count("FUDGE Must Use By ParticleSystem : Effect"), c.fudgeError ? 1 : 0);
        EXPECT_EQ(h.log().Count("FUDGE Must Use By ParticleSystem : Glow"), c.fudgeError ? 1 : 0);
    }
}

TEST(UtilCoordinates, RectanglesAndTheViewport) {
    testing_support::Harness h;
    h.world().SetScreenSize(1080, 1920);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::UICanvas>();
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);  // bottom left of the screen
    rect->pivot = glm::vec2(0.0f);
    rect->sizeDelta = {200, 100};
    // With anchor and pivot at the corner, the panel spans x 100 to 300 and y 50 to 150; the
    // points below are chosen against these edges.
    rect->SetAnchoredPosition({100, 50});
    Util::ForceRebuildLayoutImmediate(rect);

    // 150 - 100 and 70 - 50 give (50, 20): local points count from the pivot.
    EXPECT_EQ(Util::ScreenPointToLocalPointInRectangle(nullptr, rect, {150, 70}), glm::vec3(50, 20, 0));
    // The z of 9 plays no part in the result.
    EXPECT_EQ(Util::GetUIPosition(rect, {100, 50, 9}, nullptr), glm::vec2(0, 0));
    EXPECT_TRUE(Util::CheckPositionInRect(rect, {299, 149, 0}, nullptr));
    EXPECT_FALSE(Util::CheckPositionInRect(rect, {301, 70, 0}, nullptr));
    EXPECT_FALSE(Util::CheckPositionInRect(nullptr, {150, 70, 0}, nullptr));

    GameObject* camObject = GameObject::Create("Main Camera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    glm::vec3 ahead = cam->ViewportToWorldPoint({0.5f, 0.5f, 10.0f});
    EXPECT_TRUE(Util::CheckWorldPositionInScreen(cam, ahead));
    // The viewport's edge, x 1 and y 0, still counts as on screen.
    EXPECT_TRUE(Util::CheckWorldPositionInScreen(cam, cam->ViewportToWorldPoint({1.0f, 0.0f, 10.0f})));
    EXPECT_FALSE(Util::CheckWorldPositionInScreen(cam, cam->ViewportToWorldPoint({1.2f, 0.5f, 10.0f})));
    // Depth is not tested: the point straight behind the camera maps to the viewport's centre.
    glm::vec3 behind = camObject->transform()->position() - camObject->transform()->forward() * 10.0f;
    EXPECT_TRUE(Util::CheckWorldPositionInScreen(cam, behind));

    // The world point in front of the camera at the screen's centre lands on the panel's
    // local point for that screen point.
    glm::vec3 expected = Util::ScreenPointToLocalPointInRectangle(nullptr, rect, {540, 960});
    // (540, 960) less the panel's corner is (440, 910). The same result must come from projecting
    // the world point, with a small tolerance for the float arithmetic.
    glm::vec3 local = Util::WorldPointToLocalPointInRectangle(cam, nullptr, rect, ahead);
    EXPECT_NEAR(local.x, expected.x, 0.01f);
    EXPECT_NEAR(local.y, expected.y, 0.01f);
}

TEST(UtilText, DurationTexts) {
    struct Case {
        int seconds;
        const char* day;
        const char* minute;
    };
    // Each part is divided toward zero and carries its own sign: -65 is -1 minute and -5 seconds,
    // padded to two digits after the minus. The day text drops the seconds; the minute text does
    // not turn minutes into hours, so 3725 gives 62:05.
    const Case cases[] = {
        {0, "0天0时0分", "00:00"},
        {59, "0天0时0分", "00:59"},
        {65, "0天0时1分", "01:05"},
        {3725, "0天1时2分", "62:05"},
        {86400, "1天0时0分", "1440:00"},
        {90061, "1天1时1分", "1501:01"},
        {-65, "0天0时-1分", "-01:-05"},
        {-90061, "-1天-1时-1分", "-1501:-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::SecondsToDayString(c.seconds), c.day) << c.seconds;
        EXPECT_EQ(Util::SecondsToMinuteString(c.seconds), c.minute) << c.seconds;
    }
}

TEST(UtilText, DigestTextsAndNoSharedState) {
    EXPECT_EQ(Util::Md5FromBytes({}), "D41D8CD98F00B204E9800998ECF8427E");
    // Hashed twice: MD5 of the 16 digest bytes of the text.
    EXPECT_EQ(Util::Md5FromString(""), "59ADB24EF3CDBE0297F05B395827453F");
    EXPECT_EQ(Util::Md5FromString("abc"), "AF5DA9F45AF7A300E3ADED972F8FF687");

    // Many threads at once each get their own digests.
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Neighbouring threads hash different texts, so a buffer shared between calls could
            // hand one the other's digest.
            const char* text = t % 2 ? "abc" : "";
            const char* want = t % 2 ? "AF5DA9F45AF7A300E3ADED972F8FF687" : "59ADB24EF3CDBE0297F05B395827453F";
            for (int i = 0; i < 2000; ++i)
                if (Util::Md5FromString(text) != want) ++wrong;
        });
    // The threads hold a reference to the counter, so they must finish before it is read and goes
    // out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
