/*
 * Checks how a list builds, numbers, places and clicks its items. The fixture gives the list a
 * factory for rows 100 high with a gap of 10, and each test then sets an item count, which makes
 * the items and runs the renderer on them. Settings that shape the items, such as the factory,
 * columns and renderer, are made before that count is set.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;

class ListTest : public UiTest {
protected:
    void SetUp() override {
        list_ = Make<ui::List>("list", 0, 0, 900, 600);
        // The running number gives items the names item0, item1 and so on in the order they are
        // made, which the tests use to find them.
        list_->SetItemFactory([this] {
            auto item = Make<ui::UIComponent>("item" + std::to_string(made_++), 0, 0, 900, 100);
            item->AddChild(Make<ui::TextField>("name", 0, 0, 600, 100));
            return item;
        });
        list_->SetLineGap(10);
    }
    std::shared_ptr<ui::List> list_;
    int made_ = 0;
};

TEST_F(ListTest, RendersEachItemOnceWithItsIndex) {
    std::vector<int> rendered;
    list_->itemRenderer = [&](int i, ui::UIObject* item) {
        rendered.push_back(i);
        item->AsComponent()->GetChild("name")->SetText("row " + std::to_string(i));
    };
    list_->SetNumItems(4);
    EXPECT_EQ(list_->numItems(), 4);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list_->GetChildByPath("item2.name")->text(), "row 2");
    EXPECT_FLOAT_EQ(list_->GetChildAt(3)->y(), 330);  // 3 rows of 100 and their gaps

    rendered.clear();
    // Shrinking renders the remaining item again, so a renderer must cope with being run more than
    // once for the same index.
    list_->SetNumItems(1);
    EXPECT_EQ(list_->numItems(), 1);
    EXPECT_EQ(rendered, (std::vector<int>{0}));
    list_->SetNumItems(0);
    EXPECT_EQ(list_->numItems(), 0);
}

TEST_F(ListTest, GridColumns) {
    list_->SetColumns(3);
    list_->SetColumnGap(0);
    // Replaces the fixture's factory while the list is still empty, so all seven cells are 300 x
    // 200.
    list_->SetItemFactory([this] { return Make<ui::UIComponent>("cell", 0, 0, 300, 200); });
    list_->SetNumItems(7);
    // Index 4 is row 1, column 1: x = 300 and y = 200 + 10. Index 6 opens row 2 at 2 x 210 = 420.
    EXPECT_FLOAT_EQ(list_->GetChildAt(4)->x(), 300);
    EXPECT_FLOAT_EQ(list_->GetChildAt(4)->y(), 210);
    EXPECT_FLOAT_EQ(list_->GetChildAt(6)->y(), 420);
}

TEST_F(ListTest, ItemClicksNameTheListAndTheItem) {
    list_->SetNumItems(3);
    std::vector<std::pair<std::string, std::string>> clicks;
    list_->AddItemClickListener(
        [&](ui::EventContext& e) { clicks.emplace_back(e.sender->name(), e.item ? e.item->name() : "-"); });
    // A click by index and a click on the item itself reach the same listener, with the list as
    // sender. An index past the end is ignored without an event.
    list_->ClickItem(1);
    list_->GetChildAt(2)->Click();
    list_->ClickItem(9);  // no such item
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, std::string>>{{"list", "item1"}, {"list", "item2"}}));
}

TEST_F(ListTest, WithoutADefaultItemNothingIsMade) {
    // This list gets no factory, so asking for two items leaves it empty and logs a line with its
    // name.
    auto bare = Make<ui::List>("bare", 0, 0, 100, 100);
    bare->SetNumItems(2);
    EXPECT_EQ(bare->numItems(), 0);
    EXPECT_TRUE(h_.log().Contains("list \"bare\" has no default item"));
}

}  // namespace
