#include "services/pages/page_mgr.h"

#include <gtest/gtest.h>

#include "engine/register_components.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "services/pages/page_demo.h"
#include "services/pages/ui_module.h"
#include "support/harness.h"

namespace {

using game::GameDefine::UIType;
using services::Controller;
using services::PageMgr;
using testing_support::Harness;
using testing_support::TempDir;
using testing_support::WriteFile;

// A page of the tests' own: it counts the framework's calls.
class TestController : public Controller {
public:
    int inits = 0, shows = 0, closes = 0;
    void Init() override {
        ++inits;
        if (auto* view = GetComponent<frame::View>()) SetView(view);
    }
    void Show() override { ++shows; }
    void Close() override { ++closes; }
};

class TestView : public frame::View {
public:
    void ShowView() override {}
    void ResetView() override {}
};

std::string PageTemplate(const std::string& name, int type, bool withController = true) {
    nlohmann::json components = nlohmann::json::array({{{"type", "RectTransform"}}, {{"type", "TestView"}}});
    if (withController) components.push_back({{"type", "TestController"}, {"m_type", type}});
    return nlohmann::json{{"name", name}, {"components", components}}.dump();
}

// One resources folder for the suite: PageMgr keeps its templates for the life of the process.
class PageMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        resources = new TempDir;
        WriteFile(*resources / "Prefabs/UI/Page/Match.json", PageTemplate("Match", 2));
        WriteFile(*resources / "Prefabs/UI/Page/Prepare.json", PageTemplate("Prepare", 11));
        WriteFile(*resources / "Prefabs/UI/Page/Hall.json", PageTemplate("Hall", 12, false));
    }
    static void TearDownTestSuite() { delete resources; }

    void SetUp() override {
        engine::RegisterComponents();
        engine::ComponentRegistry::Register<TestController>("TestController");
        engine::ComponentRegistry::Register<TestView>("TestView");
        root = engine::GameObject::Create("UIRoot");
        root->AddComponent<engine::UICanvas>();
        root->AddComponent<engine::RectTransform>();
    }
    void StartRoot() {
        root->AddComponent<services::UIModule>();
        h.Step();
    }
    static std::vector<TestController*> Registered(UIType type) {
        std::vector<TestController*> found;
        for (auto& c : PageMgr::Instance().m_ControllerList)
            if (c && c->Type() == type) found.push_back(dynamic_cast<TestController*>(c.get()));
        return found;
    }
    static engine::GameObject* ParentOf(engine::GameObject* o) {
        engine::Transform* p = o->transform()->parent();
        return p ? p->gameObject() : nullptr;
    }

    static inline TempDir* resources = nullptr;
    Harness h{1.0 / 60.0, resources->str()};
    PageMgr& mgr = PageMgr::Instance();
    engine::GameObject* root = nullptr;
};

TEST_F(PageMgrTest, TheUIRootGetsThreeLayersInOrderAndTips) {
    StartRoot();
    std::vector<std::string> children;
    for (engine::Transform* c : root->transform()->children()) children.push_back(c->gameObject()->name());
    EXPECT_EQ(children, (std::vector<std::string>{"UILayer0", "UILayer1", "UILayer2", "Tips"}));
    ASSERT_EQ(mgr.m_UILayers.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr.m_UILayers[i]->name(), "UILayer" + std::to_string(i));
}

TEST_F(PageMgrTest, OpenViewPlacesThePageInItsLayerWithHigherIndicesOnTheTopLayer) {
    StartRoot();
    const std::vector<std::pair<int, std::string>> cases = {{0, "UILayer0"}, {1, "UILayer1"}, {2, "UILayer2"}, {7, "UILayer2"}, {-3, "UILayer0"}};
    for (const auto& [layer, expected] : cases) {
        SCOPED_TRACE(layer);
        ASSERT_TRUE(mgr.OpenView(UIType::Match, layer));
        engine::GameObject* view = mgr.GetViewObj(UIType::Match);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ParentOf(view)->name(), expected);
        EXPECT_EQ(view->transform()->localPosition(), glm::vec3(0.0f));
    }
}

TEST_F(PageMgrTest, OpeningATypeAgainReplacesTheSameViewAndShowsItAgain) {
    StartRoot();
    ASSERT_TRUE(mgr.OpenView(UIType::Match, 0));
    engine::GameObject* first = mgr.GetViewObj(UIType::Match);
    ASSERT_TRUE(mgr.OpenView(UIType::Match, 1));
    auto registered = Registered(UIType::Match);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0]->inits, 1);
    EXPECT_EQ(registered[0]->shows, 2);
    EXPECT_EQ(mgr.GetViewObj(UIType::Match), first);
    EXPECT_EQ(ParentOf(first)->name(), "UILayer1");
}

TEST_F(PageMgrTest, CloseViewClosesEveryControllerOfTheTypeAndCleansUpOnlyWhenAsked) {
    StartRoot();
    ASSERT_TRUE(mgr.OpenView(UIType::Match, 1));
    // A second page of the same type, registered by hand.
    auto* second = engine::GameObject::Instantiate(*mgr.LoadView(UIType::Match))->GetComponent<TestController>();
    second->Init();
    ASSERT_EQ(mgr.Regiest(second), second);
    auto both = Registered(UIType::Match);
    ASSERT_EQ(both.size(), 2u);

    mgr.CloseView(UIType::Match, false);
    engine::GameObject* view = both[0]->GetView()->gameObject();
    EXPECT_EQ(ParentOf(view), nullptr);  // back at the scene root
    EXPECT_EQ(both[0]->closes, 1);
    EXPECT_EQ(both[1]->closes, 1);
    EXPECT_EQ(Registered(UIType::Match).size(), 2u);

    engine::Ref<TestController> a(both[0]), b(both[1]);
    mgr.CloseView(UIType::Match, true);
    EXPECT_EQ(a->closes, 2);
    EXPECT_EQ(b->closes, 2);
    EXPECT_TRUE(Registered(UIType::Match).empty());
    h.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The next opening builds the page afresh.
    ASSERT_TRUE(mgr.OpenView(UIType::Match, 0));
    ASSERT_EQ(Registered(UIType::Match).size(), 1u);
    EXPECT_EQ(Registered(UIType::Match)[0]->inits, 1);
}

TEST_F(PageMgrTest, TemplatesAreCachedPerTypeAndEmptyResultsAreTriedAgain) {
    auto props = mgr.LoadView(UIType::PropsChoose);
    auto prepare = mgr.LoadView(UIType::Prepare);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->name(), "Prepare");
    EXPECT_EQ(prepare->name(), "Prepare");
    EXPECT_EQ(PageMgr::m_UIPrefabList().at(UIType::PropsChoose), props);
    EXPECT_EQ(PageMgr::m_UIPrefabList().at(UIType::Prepare), prepare);

    for (UIType none : {UIType::None, static_cast<UIType>(4)}) {
        EXPECT_EQ(mgr.LoadView(none), nullptr);
        ASSERT_TRUE(PageMgr::m_UIPrefabList().count(none));
        EXPECT_EQ(PageMgr::m_UIPrefabList().at(none), nullptr);
    }
    // A template that appears later replaces the empty result.
    EXPECT_EQ(mgr.LoadView(UIType::Reward), nullptr);
    EXPECT_EQ(PageMgr::m_UIPrefabList().at(UIType::Reward), nullptr);
    WriteFile(*resources / "Prefabs/UI/Page/Reward.json", PageTemplate("Reward", 8));
    engine::Resources::ClearCache();
    auto reward = mgr.LoadView(UIType::Reward);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(PageMgr::m_UIPrefabList().at(UIType::Reward), reward);
    EXPECT_EQ(mgr.LoadView(UIType::Reward), reward);
}

TEST_F(PageMgrTest, FailuresAreErrorLinesAndFalseOrNone) {
    // No UI root yet: the page is built and shown, but not placed.
    EXPECT_FALSE(mgr.OpenView(UIType::Match, 0));
    EXPECT_TRUE(h.log().Contains("m_UIRoot is null"));
    ASSERT_EQ(Registered(UIType::Match).size(), 1u);
    EXPECT_EQ(Registered(UIType::Match)[0]->shows, 1);

    EXPECT_FALSE(mgr.OpenView(UIType::Loading, 0));  // no template
    EXPECT_TRUE(h.log().Contains("_prefab is null"));
    EXPECT_EQ(mgr.Regiest(nullptr), nullptr);
    EXPECT_TRUE(h.log().Contains("_controller is null"));

    h.log().Clear();
    EXPECT_EQ(mgr.Regiest(UIType::Hall), nullptr);  // a template without a controller
    h.Step();
    EXPECT_EQ(engine::GameObject::Find("Hall(Clone)"), nullptr);

    TestController* page = Registered(UIType::Match)[0];
    frame::View* view = page->GetView();
    ASSERT_NE(view, nullptr);
    page->SetView(nullptr);
    EXPECT_TRUE(h.log().Contains("_view is null "));
    EXPECT_EQ(page->GetView(), view);
    EXPECT_FALSE(page->CheckEmpty());  // no model yet
    page->SetModel(std::make_shared<services::StartModel>());
    EXPECT_TRUE(page->CheckEmpty());
}

}  // namespace
