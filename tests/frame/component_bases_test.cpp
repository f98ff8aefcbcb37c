/*
 * Checks how a component gets its identifier, how a page keeps its flags and leaves the root, and
 * how a view fits itself to the screen. Small subclasses open up base class state for the tests to
 * read or set. The view tests depend on order: screen size, children and the scale flag are set
 * while the object is inactive, activating it does the fitting, and the next step runs its start
 * part.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <regex>
#include <set>

#include "engine/engine_ui.h"
#include "engine/random.h"
#include "engine/template.h"
#include "frame/base.h"
#include "frame/base_ui.h"
#include "frame/view.h"
#include "support/harness.h"
#include "ui/root.h"

using engine::GameObject;
using testing_support::Harness;

namespace {

class Identified : public frame::Base {};

TEST(BaseIdentity, EmptyUntilCreatedThenFixed) {
    Harness h;
    auto* b = GameObject::Create("b")->AddComponent<Identified>();
    EXPECT_EQ(b->GetUUID(), "");
    b->CreateUUID();
    const std::string first = b->GetUUID();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{32}"))) << first;
    // A second call must keep the identifier, so callers may ask for creation repeatedly.
    b->CreateUUID();
    EXPECT_EQ(b->GetUUID(), first);
}

// Computes the digest apart from the tested code, as two uppercase hex digits per byte.
std::string Md5Hex(const std::string& text) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    char out[2 * EVP_MAX_MD_SIZE + 1];
    // The size 3 covers two digits and the terminating null, which the next round overwrites. The
    // buffer's extra byte holds the last null.
    for (unsigned int i = 0; i < n; ++i) std::snprintf(out + 2 * i, 3, "%02X", d[i]);
    return std::string(out, 2 * n);
}

TEST(BaseIdentity, IsTheMd5OfTheDrawnNumber) {
    Harness h;
    // Tests the helper itself against a fixed digest before it is used as the reference.
    ASSERT_EQ(Md5Hex("100"), "F899139DF5E1059396431415E770C6DD");
    std::set<std::string> ids;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random::InitState(seed);
        const int drawn = engine::Random::Range(100, 9999);
        // Seeding again with the same value makes CreateUUID draw the number just seen. This holds
        // only while nothing between here and that call draws a random number.
        engine::Random::InitState(seed);
        auto* b = GameObject::Create("b")->AddComponent<Identified>();
        b->CreateUUID();
        ASSERT_EQ(b->GetUUID(), Md5Hex(std::to_string(drawn))) << drawn;
        ids.insert(b->GetUUID());
    }
    // 300 draws from just under ten thousand numbers will repeat a few times, so the bound leaves
    // room for that instead of asking for 300 distinct values.
    EXPECT_GT(ids.size(), 250u);  // drawn, not a constant
}

class Page : public frame::BaseUI {
public:
    // Hands the page a view directly, without building one. The test keeps its own shared pointer,
    // so it can still inspect the view after Close.
    void Adopt(std::shared_ptr<ui::UIComponent> view) { m_View = std::move(view); }
    bool playing() const { return m_IsPlaying; }
};

TEST(BaseUIFlags, ShowPlayAndName) {
    Harness h;
    auto* p = GameObject::Create("p")->AddComponent<Page>();
    EXPECT_FALSE(p->GetIsShow());
    p->Show(true);
    EXPECT_TRUE(p->GetIsShow());
    EXPECT_TRUE(p->m_IsShow);
    p->StartPlay();
    EXPECT_TRUE(p->GetIsPlaying());
    p->StopPlay();
    EXPECT_FALSE(p->GetIsPlaying());
    p->SetName("Menu");
    EXPECT_EQ(p->GetName(), "Menu");
}

TEST(BaseUIClose, DetachesTheViewFromTheRootOnly) {
    Harness h;
    auto* p = GameObject::Create("p")->AddComponent<Page>();
    p->Close();  // no view: nothing to do
    auto view = std::make_shared<ui::UIComponent>();
    auto other = std::make_shared<ui::UIComponent>();
    // Added first, so it sits at index 0 and shows that Close removes the page's own view and not
    // whichever child comes first.
    ui::UIRoot::inst().AddChild(other);
    ui::UIRoot::inst().AddChild(view);
    p->Adopt(view);
    p->Close();
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_EQ(ui::UIRoot::inst().numChildren(), 1);
    EXPECT_EQ(ui::UIRoot::inst().GetChildAt(0), other.get());
    // A view held elsewhere, not on the root, stays where it is.
    auto holder = std::make_shared<ui::UIComponent>();
    holder->AddChild(view);
    p->Close();
    EXPECT_EQ(view->parent(), holder.get());
    EXPECT_EQ(ui::UIRoot::inst().numChildren(), 1);
}

// Show and reset do nothing here, which leaves the base class's fitting as the only thing that
// changes the view.
class TestView : public frame::View {
public:
    void ShowView() override {}
    void ResetView() override {}
    glm::vec3 scale() const { return m_scale; }
    engine::RectTransform* rect() const { return m_RectTransform; }
    engine::Rect viewRect() const { return m_ViewRect; }
};

struct ScreenCase {
    int width, height;
    bool byScale;
    glm::vec3 viewScale;   // the view's local scale after creation
    glm::vec2 size;        // the rectangle's size (unchanged 100 x 100 when adapting by scale)
    // When adapting by size this is the smaller of width / 1080 and height / 1920, so children
    // keep their proportions: 1080 x 1000 gives min(1, 0.521) = 0.521. When adapting by scale it
    // stays 1.
    float childFactor;     // what each child's scale was multiplied by
};

class AdapteScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AdapteScreen, FitsTheViewToTheScreen) {
    const ScreenCase c = GetParam();
    Harness h;
    h.world().SetScreenSize(c.width, c.height);
    // Built inactive so the children exist before the view's creation step runs.
    GameObject* go = GameObject::Create("view");
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    GameObject* a = GameObject::Create("a", go->transform());
    GameObject* b = GameObject::Create("b", go->transform());
    a->transform()->SetLocalScale({1, 1, 1});
    // Uneven values tell multiplying from overwriting: with a factor of 0.667 the y scale must
    // become 2, not 0.667.
    b->transform()->SetLocalScale({2, 3, 1});
    auto* v = go->AddComponent<TestView>();
    // Has to be set before activation, because the creation step reads it.
    v->m_AdaptViewByScale = c.byScale;
    // Drops earlier lines, so the count below covers the activation alone.
    h.log().Clear();
    go->SetActive(true);

    EXPECT_EQ(h.log().Count("View AdapteScreen"), 1);
    ASSERT_NE(v->rect(), nullptr);
    EXPECT_EQ(v->rect()->anchoredPosition(), glm::vec2(0, 0));
    // Before the start step this holds the screen ratios in both modes, even where the transform
    // itself keeps scale 1. For 1080 x 2340 they are 1 and 1.21875.
    EXPECT_FLOAT_EQ(v->scale().x, c.width / 1080.0f);
    EXPECT_FLOAT_EQ(v->scale().y, c.height / 1920.0f);
    EXPECT_EQ(v->scale().z, 0.0f);
    const glm::vec3 s = go->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, c.viewScale.x);
    EXPECT_FLOAT_EQ(s.y, c.viewScale.y);
    EXPECT_FLOAT_EQ(s.z, c.viewScale.z);
    EXPECT_FLOAT_EQ(v->rect()->size().x, c.size.x);
    EXPECT_FLOAT_EQ(v->rect()->size().y, c.size.y);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, c.childFactor);
    EXPECT_FLOAT_EQ(b->transform()->localScale().y, 3 * c.childFactor);

    h.Step();  // starting takes the rectangle's scale and the screen rectangle
    // When adapting by size this replaces the ratios: on 720 x 1280 the field goes from (0.667,
    // 0.667, 0) to (1, 1, 1).
    EXPECT_EQ(v->scale(), s);
    EXPECT_EQ(v->viewRect().w, c.width);
    EXPECT_EQ(v->viewRect().h, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AdapteScreen,
    ::testing::Values(ScreenCase{1080, 2340, true, {1.0f, 2340 / 1920.0f, 0.0f}, {100, 100}, 1.0f},
                      ScreenCase{1080, 2340, false, {1, 1, 1}, {1080, 2340}, 1.0f},
                      ScreenCase{720, 1280, true, {720 / 1080.0f, 1280 / 1920.0f, 0.0f}, {100, 100}, 1.0f},
                      ScreenCase{720, 1280, false, {1, 1, 1}, {720, 1280}, 720 / 1080.0f},
                      ScreenCase{1080, 1000, false, {1, 1, 1}, {1080, 1000}, 1000 / 1920.0f}));

TEST(ViewFields, AdaptationCanBeTurnedOffFromAFile) {
    Harness h;
    auto* v = GameObject::Create("v")->AddComponent<TestView>();
    EXPECT_TRUE(v->m_AdaptViewByScale);
    nlohmann::json data = {{"m_AdaptViewByScale", false}};
    // The lambda answers null to whatever name it is asked for, which is enough because the data
    // holds just a bool.
    v->ReadFields(engine::Fields(data, [](const std::string&) { return nullptr; }));
    EXPECT_FALSE(v->m_AdaptViewByScale);
}

}  // namespace
