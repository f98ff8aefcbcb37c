// What the UI asks the canvas to draw, seen through a canvas that records its calls.
#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "ui_fixture.h"

namespace {

using ui_testing::UiTest;

// One recorded drawing call. Fields that a kind of call does not carry keep their defaults: clips
// and images have no colour, and size is set for text alone. Strokes and images are recorded too,
// as "stroke" and "image".
struct Call {
    std::string what;  // "rect", "round", "circle", "text", "clip", "unclip"
    engine::Rect r;
    engine::Color color;
    std::string text;
    float size = 0;
};

// Stands in for a real canvas of 540 x 960. Clear leaves no record, so the call counts in the
// tests cover drawing and clipping and not the wiping of the frame.
class RecordingCanvas : public engine::Canvas {
public:
    int width() const override { return 540; }
    int height() const override { return 960; }
    void Clear(engine::Color) override {}
    void FillRect(const engine::Rect& r, engine::Color c) override { calls.push_back({"rect", r, c, {}}); }
    void FillRoundedRect(const engine::Rect& r, float, engine::Color c) override { calls.push_back({"round", r, c, {}}); }
    void StrokeRoundedRect(const engine::Rect& r, float, float, engine::Color c) override {
        calls.push_back({"stroke", r, c, {}});
    }
    // A circle is kept as the square around it, so the tests can check it like a rectangle: centre
    // x 200 with radius 50 becomes x 150 and w 100.
    void FillCircle(glm::vec2 centre, float radius, engine::Color c) override {
        calls.push_back({"circle", {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, c, {}});
    }
    void DrawImage(engine::Texture&, const engine::Rect& r, float) override { calls.push_back({"image", r, {}, {}}); }
    void DrawText(std::string_view t, const engine::Rect& box, const engine::TextStyle& s) override {
        calls.push_back({"text", box, s.color, std::string(t), s.size});
    }
    // Every character is as wide as the font is high.
    glm::vec2 MeasureText(std::string_view t, const engine::TextStyle& s) override {
        // With this rule widths can be worked out by hand: 13 characters at size 20 measure 260,
        // whatever the font.
        return {s.size * static_cast<float>(t.size()), s.size};
    }
    void PushClip(const engine::Rect& r) override { calls.push_back({"clip", r, {}, {}}); }
    void PopClip() override { calls.push_back({"unclip", {}, {}, {}}); }
    std::vector<Call> calls;
};

class DrawTest : public UiTest {
protected:
    DrawTest() { h_.world().SetScreenSize(540, 960); }  // half scale
    // Draws one frame and returns a copy of its calls, so the next Frame() cannot change a result
    // already held. The canvas is attached for this one step and detached again, because canvas_
    // is destroyed before the fixture's h_ and the world must not keep a pointer to it.
    std::vector<Call> Frame() {
        canvas_.calls.clear();
        h_.world().SetCanvas(&canvas_);
        h_.Step();
        h_.world().SetCanvas(nullptr);
        return canvas_.calls;
    }
    RecordingCanvas canvas_;
};

TEST_F(DrawTest, TreesAreDrawnScaledInOrderWithAlphaAndWithoutHiddenParts) {
    auto page = Make<ui::UIComponent>("page", 0, 0, 1080, 1920);
    auto back = Box("back", 100, 200, 400, 300);
    back->color = engine::Color::Hex(0xFF0000);
    auto hidden = Box("hidden", 0, 0, 50, 50);
    hidden->SetVisible(false);
    auto panel = Make<ui::UIComponent>("panel", 200, 400, 600, 600);
    panel->SetAlpha(0.5f);
    auto dot = Box("dot", 100, 100, 200, 200);
    dot->shape = ui::Shape::Circle;
    dot->color = engine::Color::Hex(0x00FF00);
    panel->AddChild(dot);
    page->AddChild(back);
    page->AddChild(hidden);
    page->AddChild(panel);
    ui::UIRoot::inst().AddChild(page);

    auto calls = Frame();
    // The two plain components draw nothing themselves and the hidden box is skipped, which leaves
    // the red box and the dot.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "rect");
    EXPECT_FLOAT_EQ(calls[0].r.x, 50);
    EXPECT_FLOAT_EQ(calls[0].r.y, 100);
    EXPECT_FLOAT_EQ(calls[0].r.w, 200);
    EXPECT_EQ(calls[1].what, "circle");
    EXPECT_FLOAT_EQ(calls[1].r.x, 150);  // (200 + 100) / 2
    EXPECT_FLOAT_EQ(calls[1].r.w, 100);
    // The panel's 0.5 is multiplied into the child's opaque 255, and 127.5 is cut down to 127.
    EXPECT_EQ(calls[1].color.a, 127);  // half the panel's alpha

    // Hiding the parent hides the whole tree. The second frame checks that it stays hidden.
    page->SetVisible(false);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    h_.Step();  // no canvas: nothing is drawn and nothing breaks
}

TEST_F(DrawTest, OneLineTextShrinksToFitItsBox) {
    auto t = Make<ui::TextField>("t", 0, 0, 400, 100);
    t->SetFontSize(40);
    t->SetText("12");  // 2 x 20 screen pixels: fits in 200
    ui::UIRoot::inst().AddChild(t);
    // Font size 40 is scaled by 0.5 to 20 on screen, and the 400 wide box to 200.
    auto calls = Frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].size, 20);
    t->SetText("9960040000000");  // 13 characters at 20 = 260 > 200
    calls = Frame();
    ASSERT_EQ(calls.size(), 1u);
    // The text fits at sizes up to 200 / 13, about 15.4. The lower bound of 14 catches text that
    // shrinks much further than it has to.
    EXPECT_LE(calls[0].size * 13, 200);
    EXPECT_GT(calls[0].size, 14);
}

TEST_F(DrawTest, ListsClipTheirItemsAndPagesDrawFromSideBarsOnWideScreens) {
    auto list = Make<ui::List>("list", 0, 0, 400, 200);
    list->SetItemFactory([] { return Box("row", 0, 0, 400, 150); });
    list->SetClipChildren(true);
    list->SetNumItems(2);
    ui::UIRoot::inst().AddChild(list);
    auto calls = Frame();
    // Clip, two rows, unclip: the pair must enclose the items, or later objects would be cut to
    // the list as well. The second row runs from 150 to 300 and so crosses the list's edge at 200.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.front().what, "clip");
    EXPECT_FLOAT_EQ(calls.front().r.h, 100);
    EXPECT_EQ(calls.back().what, "unclip");

    // The scale here is min(1200 / 1080, 1920 / 1920) = 1, so the content stays 1080 wide and
    // starts at (1200 - 1080) / 2 = 60.
    h_.world().SetScreenSize(1200, 1920);
    calls = Frame();
    EXPECT_FLOAT_EQ(calls.front().r.x, 60);
}

TEST_F(DrawTest, ProgressBarsFillByValue) {
    auto bar = Make<ui::ProgressBar>("bar", 0, 0, 1000, 40);
    bar->SetMax(100);
    bar->SetValue(50);
    ui::UIRoot::inst().AddChild(bar);
    auto calls = Frame();
    ASSERT_EQ(calls.size(), 2u);  // track and fill
    // Half of 1000 is 500 in logical units, or 250 on the half-scale screen.
    EXPECT_FLOAT_EQ(calls[1].r.w, 250);
    bar->SetValue(0);
    EXPECT_EQ(Frame().size(), 1u);  // nothing filled
    // In segment mode the bar draws one piece for each unit of its maximum and no separate track.
    // With 2 of 3, the first pieces take the fill colour and the last the track colour.
    bar->look().segments = true;
    bar->SetMax(3);
    bar->SetValue(2);
    calls = Frame();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].color.r, bar->look().fill.r);
    EXPECT_EQ(calls[2].color.r, bar->look().track.r);
}

}  // namespace
