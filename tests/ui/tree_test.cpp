/*
 * Builds a small page of named objects before each test and checks path lookup, typed views,
 * moving and removing children, click bubbling and controller pages. Parents own their children
 * through shared pointers, while lookups hand out raw pointers that own nothing; GetChildShared
 * turns such a pointer back into an owner. The tests act on the tree directly and step no frames.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;

// The base class sets up the harness before SetUp runs, and page_ is released before the harness
// is destroyed.
class TreeTest : public UiTest {
protected:
    // page
    //   Equation (component)
    //     num1 (component) -> title (text)
    //     symbol (component, controller "symbol")
    //   tips (text)
    //   btn_right (button) -> title (text)
    //   CountDown (progress)
    void SetUp() override {
        // The click and root tests look for this name.
        page_ = Make<ui::UIComponent>("GamePlay", 0, 0, 1080, 1920);
        auto eq = Make<ui::UIComponent>("Equation", 0, 400, 1000, 300);
        auto num1 = Make<ui::UIComponent>("num1", 0, 0, 200, 200);
        auto title = Make<ui::TextField>("title", 0, 0, 200, 200);
        title->SetText("7");
        num1->AddChild(title);
        eq->AddChild(num1);
        page_->AddChild(eq);
        auto tips = Make<ui::TextField>("tips", 0, 0, 100, 50);
        tips->SetText("hint");
        page_->AddChild(tips);
        auto btn = Make<ui::Button>("btn_right", 0, 1200, 400, 200);
        // The button's title text lives in this child, so it must carry the name "title".
        btn->AddChild(Make<ui::TextField>("title", 0, 0, 400, 200));
        page_->AddChild(btn);
        page_->AddChild(Make<ui::ProgressBar>("CountDown", 0, 0, 900, 30));
    }
    // Once SetUp returns, its local pointers are gone and this one keeps the whole tree alive.
    std::shared_ptr<ui::UIComponent> page_;
};

struct PathCase {
    const char* path;
    const char* expect;  // type name, or nullptr when the lookup must fail
};

TEST_F(TreeTest, DottedPathsFindOnlyWhatIsThere) {
    const PathCase cases[] = {
        {"Equation.num1.title", "text"},
        {"Equation.num1", "component"},
        {"btn_right.title", "text"},
        {"tips", "text"},
        {"Equation.num2.title", nullptr},        // missing middle step
        {"Equation.num1.title.more", nullptr},   // a text field has no children
        {"tips.title", nullptr},                 // through a text field
        {"equation.num1.title", nullptr},        // names are case-sensitive
        {"Equation..num1", nullptr},
        {".Equation", nullptr},
        {"Equation.", nullptr},
        {"", nullptr},
    };
    for (const PathCase& c : cases) {
        ui::UIObject* o = page_->GetChildByPath(c.path);
        if (!c.expect) {
            // The failing cases end here, because the type check below would dereference null.
            EXPECT_EQ(o, nullptr) << c.path;
            continue;
        }
        // ASSERT rather than EXPECT: it leaves the test before a null result is used.
        ASSERT_NE(o, nullptr) << c.path;
        EXPECT_STREQ(o->typeName(), c.expect) << c.path;
    }
    EXPECT_EQ(page_->GetChildByPath("Equation.num1.title")->text(), "7");
}

// A view returns null for an object of another type, so callers can test the result instead of
// comparing type names.
TEST_F(TreeTest, TypedViewsAreEmptyForOtherTypes) {
    ui::UIObject* tips = page_->GetChild("tips");
    ui::UIObject* btn = page_->GetChild("btn_right");
    ui::UIObject* bar = page_->GetChild("CountDown");
    EXPECT_NE(tips->AsTextField(), nullptr);
    EXPECT_EQ(tips->AsButton(), nullptr);
    EXPECT_EQ(tips->AsComponent(), nullptr);
    EXPECT_EQ(tips->AsProgressBar(), nullptr);
    EXPECT_NE(btn->AsButton(), nullptr);
    EXPECT_NE(btn->AsComponent(), nullptr);  // a button is a component
    EXPECT_EQ(btn->AsTextField(), nullptr);
    EXPECT_EQ(btn->AsList(), nullptr);
    EXPECT_NE(bar->AsProgressBar(), nullptr);
    EXPECT_EQ(bar->AsTextField(), nullptr);
    EXPECT_EQ(bar->AsLoader(), nullptr);
}

TEST_F(TreeTest, ButtonTitleIsItsTitleChild) {
    ui::Button* btn = page_->GetChild("btn_right")->AsButton();
    // Setting the title writes through to the child's text, so the button and the path lookup have
    // to agree.
    btn->SetTitle("OK");
    EXPECT_EQ(btn->title(), "OK");
    EXPECT_EQ(page_->GetChildByPath("btn_right.title")->text(), "OK");
}

TEST_F(TreeTest, RemovingWhatIsNotAChildChangesNothing) {
    auto stranger = Make("stranger", 0, 0, 1, 1);
    // The page has four direct children here: Equation, tips, btn_right and CountDown. The three
    // calls below must leave it at 4, and removing tips brings it to 3.
    int before = page_->numChildren();
    page_->RemoveChild(stranger.get());
    page_->RemoveChild(page_->GetChildByPath("Equation.num1"));  // a grandchild
    page_->RemoveChild(nullptr);
    EXPECT_EQ(page_->numChildren(), before);
    EXPECT_NE(page_->GetChildByPath("Equation.num1"), nullptr);

    // This second owner is taken before the removal; without it the object could die when the page
    // lets go, and the checks after it would read freed memory.
    auto tips = page_->GetChildShared(page_->GetChild("tips"));
    page_->RemoveChild(tips.get());
    EXPECT_EQ(page_->numChildren(), before - 1);
    EXPECT_EQ(tips->parent(), nullptr);
    EXPECT_EQ(tips->text(), "hint");  // detached, not destroyed
}

TEST_F(TreeTest, AddChildGoesOnTopAndMovesFromAnOldParent) {
    auto other = Make<ui::UIComponent>("other", 0, 0, 10, 10);
    ui::UIObject* tips = page_->GetChild("tips");
    // The shared pointer keeps the object alive while it changes parents. Afterwards the raw tips
    // pointer is still valid, because the new parent owns it.
    other->AddChild(page_->GetChildShared(tips));
    EXPECT_EQ(page_->GetChild("tips"), nullptr);
    EXPECT_EQ(tips->parent(), other.get());
    auto top = Make("top", 0, 0, 1, 1);
    page_->AddChild(top);
    // The highest index is the topmost child.
    EXPECT_EQ(page_->GetChildAt(page_->numChildren() - 1), top.get());
}

TEST_F(TreeTest, ClickRunsHandlersWithTheSenderAndBubblesToAncestors) {
    ui::UIObject* btn = page_->GetChild("btn_right");
    std::vector<std::string> calls;
    // The sender is the object whose listener is running: the page's handler below sees GamePlay
    // although the click began on btn_right.
    btn->AddClickListener([&](ui::EventContext& e) { calls.push_back("btn:" + e.sender->name()); });
    // The returned id is what lets this one listener be removed later while the first stays.
    int second = btn->AddClickListener([&](ui::EventContext& e) { calls.push_back("btn2:" + e.initiator->name()); });
    page_->AddClickListener([&](ui::EventContext& e) { calls.push_back("page:" + e.sender->name()); });
    // Listeners on the clicked object run in the order they were added, then those of its
    // ancestors.
    btn->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"btn:btn_right", "btn2:btn_right", "page:GamePlay"}));
    calls.clear();
    btn->RemoveClickListener(second);
    btn->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"btn:btn_right", "page:GamePlay"}));
    calls.clear();
    // Clearing the button's own listeners does not stop the click from reaching the page.
    btn->ClearClickListeners();
    btn->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"page:GamePlay"}));
}

TEST_F(TreeTest, AClickHandlerMayRemoveThePageItIsOn) {
    ui::UIRoot& root = ui::UIRoot::inst();
    // The root becomes a second owner of the page beside page_, so the handler has to drop both.
    root.AddChild(page_);
    ui::UIObject* btn = page_->GetChild("btn_right");
    bool ran = false;
    btn->AddClickListener([&](ui::EventContext&) {
        // The root has to let go first, since page_.get() is needed to name the page. The click
        // itself must keep the button alive from here on.
        root.RemoveChild(page_.get());
        page_.reset();  // the last owner outside the click goes away
    });
    // This listener is on the same button and must still run after the first has given up the
    // page.
    btn->AddClickListener([&](ui::EventContext&) { ran = true; });
    // The button may be gone once this returns, so the checks use only ran and the root.
    btn->Click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(root.FindPage("GamePlay"), nullptr);
}

TEST_F(TreeTest, ControllerPagesShowTheirChildren) {
    auto symbol = Make<ui::UIComponent>("symbol", 0, 0, 100, 100);
    // Four pages give the valid indices 0 to 3.
    symbol->AddController("symbol", {"plus", "minus", "times", "divide"});
    std::vector<ui::UIObject*> signs;
    for (int i = 0; i < 4; ++i) {
        auto t = Make<ui::TextField>("s" + std::to_string(i), 0, 0, 100, 100);
        signs.push_back(t.get());
        symbol->AddChild(t);
        // Ties child i to page i alone, so exactly one sign is shown at a time.
        symbol->SetDisplayGear(t.get(), "symbol", {i});
    }
    ui::Controller* c = symbol->GetController("symbol");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pageCount(), 4);
    // The order goes both down and up, which also shows that signs are hidden again when their
    // page is left. It ends on 3, the index the out-of-range calls must keep.
    for (int page : {2, 0, 3}) {
        c->SetSelectedIndex(page);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(signs[i]->shown(), i == page) << "page " << page;
    }
    c->SetSelectedIndex(4);  // out of range: kept
    c->SetSelectedIndex(-1);
    EXPECT_EQ(c->selectedIndex(), 3);
    EXPECT_EQ(symbol->GetController("nope"), nullptr);
}

}  // namespace
