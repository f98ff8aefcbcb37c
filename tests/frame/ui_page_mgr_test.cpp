/*
 * Drives the page registry and the UI package loader through their public calls and judges them by
 * log lines, view counts and callback results. The page tests register recording pages, open and
 * close them by name, then compare the recorded steps and the views left on the UI root. The
 * package tests put a bundle in the resource folder, or leave it out, start a load and step the
 * harness until the finish callback reports. Both fixtures own a harness, which captures the log
 * and drives the frames. Results arrive through callbacks, so a test has to run the harness before
 * it reads them.
 */
#include "frame/ui_page_mgr.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "frame/res_load_mgr.h"
#include "helpers/build_path.h"
#include "support/harness.h"
#include "support/zip_writer.h"
#include "ui/package.h"
#include "ui/root.h"

namespace {

// A page that records the order of its steps.
class Probe : public frame::UIPageBase {
public:
    // The vector is borrowed, not owned, so it must outlive every call made on the page.
    explicit Probe(std::vector<std::string>* steps) : steps_(steps) {}
    void Init() override {
        steps_->push_back("Init");
        // ViewsOnRoot counts children by this component name, so the two must change together.
        CreateView("Loading", "probe Init");
    }
    void Show(bool isshow) override {
        UIPageBase::Show(isshow);
        steps_->push_back(isshow ? "Show(true)" : "Show(false)");
    }
    void Close() override {
        steps_->push_back("Close");
        UIPageBase::Close();
    }

private:
    std::vector<std::string>* steps_;
};

class PageRegistry : public ::testing::Test {
protected:
    void SetUp() override { ui::UIPackage::AddPackage("UI/Quizbolt"); }
    frame::UIPageMgr& mgr() { return *frame::UIPageMgr::Instance(); }
    // Looks at direct children of the root only; each name match adds 1.
    int ViewsOnRoot() {
        int n = 0;
        for (auto& c : ui::UIRoot::inst().children()) n += c->name() == "Loading";
        return n;
    }
    testing_support::Harness h;
    std::vector<std::string> steps, otherSteps;
};

TEST_F(PageRegistry, FirstRegistrationWinsWithTheLookupLines) {
    auto first = std::make_unique<Probe>(&steps);
    // Taken before the move, which leaves the unique_ptr null; the pointer later shows which page
    // was kept.
    auto* kept = first.get();
    mgr().Regiester("GamePlay", std::move(first));
    // The list is still empty here, so the lookup logs its count. When Rank is registered the list
    // holds GamePlay, and the miss is logged by name instead.
    EXPECT_TRUE(h.log().Contains("UIList.Count is 0"));
    EXPECT_TRUE(h.log().Contains("GamePlay add"));
    mgr().Regiester("GamePlay", std::make_unique<Probe>(&otherSteps));
    EXPECT_EQ(mgr().GetPage("GamePlay"), kept);
    EXPECT_EQ(h.log().Count("GamePlay add"), 1);
    mgr().Regiester("Rank", std::make_unique<Probe>(&otherSteps));
    EXPECT_TRUE(h.log().Contains("Rank GetPage is null"));
    EXPECT_TRUE(h.log().Contains("Rank add"));
}

TEST_F(PageRegistry, OpenRunsInitThenShowAndBuildsAFreshViewEachTime) {
    mgr().Regiester("Probe", std::make_unique<Probe>(&steps));
    EXPECT_NE(mgr().OpenPage("Probe"), nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"Init", "Show(true)"}));
    // Opening again without closing leaves the first view on the root, so the count goes to 2. The
    // first close takes it to 1, and the second finds nothing of its own to remove.
    mgr().OpenPage("Probe");
    EXPECT_EQ(ViewsOnRoot(), 2);
    mgr().ClosePage("Probe");
    EXPECT_EQ(ViewsOnRoot(), 1) << "only the current view leaves";
    mgr().ClosePage("Probe");
    EXPECT_EQ(ViewsOnRoot(), 1) << "closing a view that is not on the root changes nothing";
}

TEST_F(PageRegistry, UnknownNamesAreLoggedAndReturnNothing) {
    mgr().Regiester("Probe", std::make_unique<Probe>(&steps));
    EXPECT_EQ(mgr().OpenPage("Nope"), nullptr);
    // Matched character for character: the name runs straight into "is null" and the comma is
    // full-width.
    EXPECT_TRUE(h.log().Contains("Nopeis null，no register"));
    mgr().ClosePage("Nope");
    // Also shows that registering alone runs no step of the page.
    EXPECT_TRUE(steps.empty());
}

TEST_F(PageRegistry, MissingPackageComponentLeavesThePageWithoutAView) {
    class Broken : public frame::UIPageBase {
    public:
        void Init() override { CreateView("NoSuchComponent", "broken Init"); }
        bool HasChild() const { return Child("anything") != nullptr; }
    };
    auto owned = std::make_unique<Broken>();
    auto* page = owned.get();
    mgr().Regiester("Broken", std::move(owned));
    // The page is returned even though its view could not be built, so a non-null result does not
    // promise a view.
    EXPECT_EQ(mgr().OpenPage("Broken"), page);
    EXPECT_EQ(page->view(), nullptr);
    EXPECT_FALSE(page->HasChild());
    // Nothing is asserted after this: closing a page with no view only has to return.
    mgr().ClosePage("Broken");
}

// Loading the UI package: from the bundle when there is one, else the built-in resources.
class PackageLoading : public ::testing::Test {
protected:
    // The loader looks for the lower-case form of the path, so "UI/TestPkg" is served by
    // ui/testpkg.ab.
    std::string BundleFile() { return helpers::BuildPath::_Instance().ResourceFolder() + "ui/testpkg.ab"; }
    testing_support::Harness h;
    // Holds one entry per finish call, so comparing the whole vector checks the number of calls as
    // well as the value.
    std::vector<bool> results;
};

TEST_F(PackageLoading, MissingBundleFallsBackToTheBuiltInPackageOnce) {
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/Quizbolt", [&](bool b) { results.push_back(b); });
    ASSERT_TRUE(h.RunUntil([&] { return !results.empty(); }, 100));
    // Further steps give a second callback the chance to appear before the count is checked.
    h.Step(5);
    // False means the bundle was not used, not that loading failed: the package is found below.
    EXPECT_EQ(results, std::vector<bool>{false});
    std::string url = helpers::BuildPath::_Instance().WWWResourceFolder() + "ui/quizbolt.ab";
    EXPECT_TRUE(h.log().Contains("url:" + url));
    EXPECT_TRUE(h.log().ContainsPrefix("Error:"));
    EXPECT_NE(ui::UIPackage::GetByName("Quizbolt"), nullptr);
    EXPECT_NE(ui::UIPackage::CreateObject("Quizbolt", "MainMenu"), nullptr);
}

TEST_F(PackageLoading, BundleIsUsedWhenPresent) {
    std::string json = R"({"name":"TestPkg","components":{"Hello":{"width":10,"height":10,"children":[]}}})";
    ASSERT_TRUE(testing_support::WriteZip(BundleFile(), {{"testpkg.json", json}}));
    frame::ResLoadMgr::Instance()->LoadUIPackageByPath("UI/TestPkg", [&](bool b) { results.push_back(b); });
    ASSERT_TRUE(h.RunUntil([&] { return !results.empty(); }, 100));
    h.Step(5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_NE(ui::UIPackage::CreateObject("TestPkg", "Hello"), nullptr);
    ui::UIPackage::RemovePackage("TestPkg");
}

TEST_F(PackageLoading, NotABundleFallsBackWithAWarning) {
    testing_support::WriteFile(BundleFile(), "not a zip");
    bool called = false;
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/TestPkg", [&](bool b) {
        called = true;
        results.push_back(b);
    });
    ASSERT_TRUE(h.RunUntil([&] { return called; }, 100));
    EXPECT_EQ(results, std::vector<bool>{false});
}

// A downloaded package past the object budget is refused as it is added: the built-in one
// serves this very start.
TEST_F(PackageLoading, APackagePastItsBudgetFallsBackToTheBuiltInOneAtOnce) {
    // Row alone holds 10000 cells, under the limit of 50000. MainMenu lists 10000 rows of 10000
    // cells, 100000000 in all, so only the nested total goes over.
    std::string json = R"({"name":"Quizbolt","components":{"Cell":{},
        "MainMenu":{"children":[{"type":"list","item":"Row","numItems":10000}]},
        "Row":{"children":[{"type":"list","item":"Cell","numItems":10000}]}}})";
    ASSERT_TRUE(testing_support::WriteZip(helpers::BuildPath::_Instance().ResourceFolder() + "ui/quizbolt.ab",
                                          {{"quizbolt.json", json}}));
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/Quizbolt", [&](bool b) { results.push_back(b); });
    ASSERT_TRUE(h.RunUntil([&] { return !results.empty(); }, 100));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(h.log().Contains("UI package Quizbolt refused: creating \"MainMenu\" would build more than 50000 objects"));
    auto menu = ui::UIPackage::CreateObject("Quizbolt", "MainMenu");
    ASSERT_NE(menu, nullptr);
    // The refused bundle's MainMenu has just a list and no child of this name, so finding it
    // proves the built-in package answered.
    EXPECT_NE(menu->AsComponent()->GetChildByPath("btn_start1"), nullptr);
}

TEST_F(PackageLoading, EmptyFinishJustLoads) {
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/Quizbolt", nullptr);
    // With no callback there is nothing to wait for, so a fixed number of steps is run.
    h.Step(10);
    EXPECT_NE(ui::UIPackage::GetByName("Quizbolt"), nullptr);
}

TEST_F(PackageLoading, AndroidUrlHasNoExtraFilePrefix) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/Quizbolt", [&](bool b) { results.push_back(b); });
    ASSERT_TRUE(h.RunUntil([&] { return !results.empty(); }, 100));
    std::string folder = helpers::BuildPath::_Instance().WWWResourceFolder();
    EXPECT_EQ(folder.rfind("file://", 0), 0u);
    EXPECT_TRUE(h.log().Contains("url:" + folder + "ui/quizbolt.ab"));
    EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
