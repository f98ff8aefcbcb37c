#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/register_components.h"
#include "engine/scene.h"
#include "services/pages/bag_main.h"
#include "services/register_components.h"
#include "support/harness.h"
#include "ui/component.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/root.h"

namespace {

// The "Bag" scene as `quizbolt --scene Bag` opens it, on the built-in package.
class BagTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::UIPackage::RemoveAllPackages();
        engine::RegisterComponents();
        services::RegisterComponents();
        ASSERT_TRUE(h.world().scenes().LoadScene("Bag"));
        ASSERT_TRUE(h.RunUntilReal([] { return ui::UIRoot::inst().FindPage("BagWin") != nullptr; }, 10));
        page = ui::UIRoot::inst().FindPage("BagWin")->AsComponent();
        list = page->GetChild("list")->AsList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { ui::UIPackage::RemoveAllPackages(); }
    testing_support::Harness h;
    ui::UIComponent* page = nullptr;
    ui::List* list = nullptr;
};

TEST_F(BagTest, OpensTheGridOfTwentyOneItemsEachRenderedOnce) {
    EXPECT_TRUE(h.log().Contains("Start"));
    EXPECT_TRUE(h.log().Contains("LoadUIPackageByPath Start false"));  // no bundle: the built-in package
    ASSERT_EQ(list->numItems(), 21);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(h.log().Count("RenderListItem" + std::to_string(i)), 1) << i;
    std::set<std::string> titles;
    for (int i = 0; i < 21; ++i) {
        ui::UIObject* item = list->GetChildAt(i);
        int title = std::stoi(item->text());
        EXPECT_TRUE(title >= 0 && title <= 99) << title;
        titles.insert(item->text());
        // The item's own loader is set last, to the resource image, which it shows.
        ui::Loader* icon = item->AsComponent()->GetChild("icon")->AsLoader();
        EXPECT_EQ(icon->url(), "Assets/Resources/Icons/i2.png");
        EXPECT_TRUE(icon->texture()) << i;
    }
    EXPECT_GT(titles.size(), 1u);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(ui::UIPackage::GetImageByURL("ui://Bag/i" + std::to_string(i))) << "package icon i" << i;
}

TEST_F(BagTest, ClickingAnItemShowsItsIconBelowTheGrid) {
    list->ClickItem(4);
    EXPECT_TRUE(h.log().Contains("__clickItem"));
    ui::Loader* n11 = page->GetChild("n11")->AsLoader();
    EXPECT_EQ(n11->url(), list->GetChildAt(4)->icon());
    EXPECT_TRUE(n11->texture());
    EXPECT_EQ(page->GetChild("n13")->text(), "Assets/Resources/Icons/i2.png");
}

TEST_F(BagTest, ThePageGoesWithItsScene) {
    ASSERT_TRUE(h.world().scenes().LoadScene("DevTools"));
    h.Step();
    EXPECT_EQ(ui::UIRoot::inst().FindPage("BagWin"), nullptr);
}

}  // namespace
