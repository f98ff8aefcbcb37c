/*
 * Checks the pooled floating text tips in a started game scene: where a tip appears, how it rises,
 * when it hides and which pool entry the next text gets. Tests show text through the shared
 * TipsMgr, find the TextTips carrying it in m_TextItemList, step the harness clock and compare
 * heights. A showing tip pushes the next one a row of 80 layer units below it; a finished, cleared
 * or destroyed one does not. Placement is read in local units and the rise in world units, which
 * differ once the canvas is scaled.
 */
#include <gtest/gtest.h>

#include "engine/engine_ui.h"
#include "pages/text_tips.h"
#include "pages/tips_mgr.h"
#include "support/game_scene.h"

using pages::TextTips;
using pages::TipsMgr;

namespace {

class TipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::StartGameScene(h));
        tips = TipsMgr::Instance();
        ASSERT_NE(tips, nullptr);
        ASSERT_TRUE(tips->m_TextTipsItem);
    }
    // Finds the tip by its text, so the text must not be one that another pool entry, even a
    // hidden one, still carries: the first match wins. Destroyed entries stay in the list as null
    // and are skipped.
    TextTips* Show(const std::string& text) {
        size_t before = tips->m_TextItemList.size();
        tips->ShowTextTips(text);
        for (auto& t : tips->m_TextItemList)
            if (t && t->m_tipstext && t->m_tipstext->text == text) return t.get();
        ADD_FAILURE() << "no tip shows " << text << " (pool had " << before << ")";
        return nullptr;
    }
    static float LocalY(TextTips* t) { return t->transform()->localPosition().y; }

    testing_support::Harness h{1.0 / 60.0};
    TipsMgr* tips = nullptr;
};

TEST_F(TipsTest, FirstTipStartsARowDownAndRisesTwoHundredWorldUnitsInThreeSeconds) {
    TextTips* t = Show("first");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ID, 1);
    EXPECT_EQ(t->transform()->parent(), tips->transform());
    EXPECT_EQ(t->transform()->localPosition(), glm::vec3(0, -80, 0));
    EXPECT_TRUE(t->GetIsShow());
    EXPECT_TRUE(t->gameObject()->activeInHierarchy());
    float startY = t->transform()->position().y;

    // Half of the 3 s rise covers 100 of the 200 units. At 2.9 s the tip is about 193.3 up and
    // still showing, and 3.1 s is past the end.
    h.StepSeconds(1.5);
    EXPECT_NEAR(t->transform()->position().y, startY + 100.0f, 2.0f);
    h.StepSeconds(1.4);
    EXPECT_TRUE(t->GetIsShow());
    EXPECT_NEAR(t->transform()->position().y, startY + 200.0f * 2.9f / 3.0f, 2.0f);
    h.StepSeconds(0.2);
    EXPECT_FALSE(t->GetIsShow());
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(t->transform()->localPosition(), glm::vec3(0.0f));
}

TEST_F(TipsTest, RiseIsInWorldUnitsWhilePlacementIsInLayerUnits) {
    h.world().SetScreenSize(540, 960);  // the tips canvas halves its scale
    TextTips* t = Show("scaled");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LocalY(t), -80.0f);
    float startY = t->transform()->position().y;
    h.StepSeconds(1.5);
    EXPECT_NEAR(t->transform()->position().y, startY + 100.0f, 2.0f);
    // At half scale 100 world units are 200 layer units, so the tip goes from -80 to about 120.
    EXPECT_NEAR(LocalY(t), -80.0f + 200.0f, 4.0f);
}

TEST_F(TipsTest, ASecondTipGoesOneRowBelowTheLowestShowingTip) {
    TextTips* first = Show("first");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return LocalY(first) >= -30.0f; }, 600));
    float firstY = LocalY(first);
    EXPECT_NEAR(firstY, -30.0f, 1.5f);
    TextTips* second = Show("second");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->ID, 2);
    EXPECT_FLOAT_EQ(LocalY(second), firstY - 80.0f);
}

TEST_F(TipsTest, SixTipsMakeFiveObjectsAndTheSixthReusesTheHighest) {
    std::vector<TextTips*> made;
    for (int i = 1; i <= 5; ++i) {
        made.push_back(Show("tip " + std::to_string(i)));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->ID, i);
        EXPECT_FLOAT_EQ(LocalY(made.back()), -80.0f * static_cast<float>(i));
    }
    h.StepSeconds(0.5);
    ASSERT_EQ(tips->m_TextItemList.size(), 5u);
    // After 0.5 s the tips have risen about 33.3 units: the first is near -46.7 and the last near
    // -366.7, so the sixth belongs near -446.7.
    float lowest = LocalY(made[4]);

    TextTips* sixth = Show("tip 6");
    EXPECT_EQ(tips->m_TextItemList.size(), 5u);
    EXPECT_EQ(sixth, made[0]);  // the first has risen highest
    EXPECT_TRUE(sixth->GetIsShow());
    EXPECT_FLOAT_EQ(LocalY(sixth), lowest - 80.0f);

    EXPECT_EQ(sixth->m_tipstext->text, "tip 6");

    // The reused tip rises for a full three seconds from its new place.
    float startY = sixth->transform()->position().y;
    // The tip's earlier rise would have ended 2.5 s from here, so showing at 2.9 s proves that the
    // old ending no longer hides it.
    h.StepSeconds(2.9);
    EXPECT_TRUE(sixth->GetIsShow());
    EXPECT_NEAR(sixth->transform()->position().y, startY + 200.0f * 2.9f / 3.0f, 2.0f);
    h.StepSeconds(0.2);
    EXPECT_FALSE(sixth->GetIsShow());
}

TEST_F(TipsTest, AnIdleTipIsPreferredToANewOne) {
    TextTips* a = Show("a");
    Show("b");
    h.StepSeconds(3.2);  // both have finished
    ASSERT_FALSE(a->GetIsShow());
    TextTips* again = Show("c");
    EXPECT_EQ(again, a);
    EXPECT_EQ(tips->m_TextItemList.size(), 2u);
    EXPECT_EQ(LocalY(again), -80.0f);
}

TEST_F(TipsTest, ClearHidesEveryTipAndStopsTheirRise) {
    Show("a");
    Show("b");
    h.StepSeconds(2.0);
    tips->Clear();
    for (auto& t : tips->m_TextItemList) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->GetIsShow());
        EXPECT_FALSE(t->gameObject()->activeSelf());
        EXPECT_EQ(t->transform()->localPosition(), glm::vec3(0.0f));
    }
    TextTips* after = Show("after");
    ASSERT_NE(after, nullptr);
    // The cleared rises had 1 s left, so 1.5 s passes their end but not the new tip's 3 s.
    h.StepSeconds(1.5);  // past the end of the cleared rises
    EXPECT_TRUE(after->GetIsShow());
    EXPECT_TRUE(after->gameObject()->activeSelf());
}

TEST_F(TipsTest, ShowTextAtOrAboveARowKeepsItsHeight) {
    TextTips* t = Show("x");
    ASSERT_NE(t, nullptr);
    struct Case {
        float askedY, placedY;
    };
    // The row height is the limit: 80 stays at 80, while 79 is lowered by 80 to -1.
    for (Case c : {Case{100, 100}, Case{80, 80}, Case{79, -1}, Case{0, -80}, Case{-40, -120}}) {
        t->ShowText("y", {5, c.askedY, 0});
        EXPECT_EQ(t->transform()->localPosition(), glm::vec3(5, c.placedY, 0)) << c.askedY;
    }
}

TEST_F(TipsTest, ADestroyedTipIsReportedAndNeverReused) {
    TextTips* a = Show("a");
    engine::GameObject::Destroy(a->gameObject());
    h.Step();
    TextTips* b = Show("b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(h.log().Contains("m_TextItemList[i] is null"));
    EXPECT_EQ(tips->m_TextItemList.size(), 2u);
    // The null entry still counts towards the pool size, so the new tip is number 2, yet it holds
    // no row.
    EXPECT_EQ(b->ID, 2);
    EXPECT_EQ(LocalY(b), -80.0f);
}

TEST_F(TipsTest, InitAgainChangesOnlyTheTemplate) {
    Show("a");
    tips->Init();
    EXPECT_TRUE(tips->m_TextTipsItem);
    EXPECT_EQ(tips->m_TextItemList.size(), 1u);
}

}  // namespace
