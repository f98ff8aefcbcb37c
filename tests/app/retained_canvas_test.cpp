// A frame drawn only where it differs from the one before must end in the same pixels as the
// frame drawn whole, and a frame that changes nothing must draw nothing.
#include <gtest/gtest.h>

#include <functional>

#include "app/fonts.h"
#include "app/retained_canvas.h"
#include "app/software_canvas.h"

namespace {

using Scene = std::function<void(engine::Canvas&)>;
const engine::Color kBack = engine::Color::Hex(0x0B1020);
const engine::TextStyle kText{.size = 20, .color = engine::Color::Hex(0xF5F7FF), .align = engine::Align::Center};

struct Change {
    const char* name;
    Scene before, after;
    // An upper limit on the summed area of the damage rectangles: 0.05 of 200 x 200 is 2000.
    // Shrinking the bar from 160 to 120 uncovers 40 * 8 = 320, and even the whole old bar is only
    // 1280.
    float maxDamagedShare;  // of the canvas
};
// GoogleTest picks this up when it prints a parameter, so a failure shows the case's name and not
// the raw bytes of the struct.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// A small screen: a panel, a countdown bar of the given width, a label, a badge.
Scene Screen(float bar, const char* label, bool badge = true, float clipTop = 150) {
    // Captures by value because the scene runs long after Screen has returned. For label only the
    // pointer is copied, so it must point to text that lives on, such as a literal.
    return [=](engine::Canvas& c) {
        c.Clear(kBack);
        c.FillRoundedRect({10, 10, 180, 60}, 12, engine::Color::Hex(0x1C2745));
        c.FillRect({20, 30, bar, 8}, engine::Color::Hex(0x38D39F));
        c.DrawText(label, {10, 80, 180, 30}, kText);
        if (badge) c.FillCircle({170, 170}, 14, engine::Color::Hex(0xFFB020, 200));
        // The rectangle below spans y 140 to 200 and is cut at clipTop. Moving the clip from 150
        // to 170 hides 100 * 20 = 2000 of it although the rectangle's own arguments stay the same,
        // so a comparison of shapes alone would miss the change.
        c.PushClip({0, clipTop, 100, 50});
        c.FillRect({0, 140, 100, 60}, engine::Color::Hex(0x5B6CFF));
        c.PopClip();
        c.StrokeRoundedRect({110, 130, 40, 40}, 8, 3, engine::Color::Hex(0xF5F7FF));
    };
}

// The scene under an opaque rectangle over the whole canvas (or, clipped, over its left half
// only), with a label on top.
Scene Covered(Scene under, const char* label, bool clipped = false) {
    return [=](engine::Canvas& c) {
        under(c);
        if (clipped) c.PushClip({0, 0, 100, 200});
        c.FillRect({0, 0, 200, 200}, engine::Color::Hex(0x2A3350));
        if (clipped) c.PopClip();
        c.DrawText(label, {10, 80, 180, 30}, kText);
    };
}

class RetainedCanvasTest : public ::testing::TestWithParam<Change> {
protected:
    // This canvas is drawn through RetainedCanvas and keeps its pixels between frames; the other
    // gets the final scene directly. Both need the same fonts and size for their pixels to be
    // comparable.
    testing_support::SoftwareCanvas incremental_{app::FindCjkFonts(), 200};
    testing_support::SoftwareCanvas whole_{app::FindCjkFonts(), 200};
};

TEST_P(RetainedCanvasTest, DrawsOnlyWhatChangedAndEndsAsAWholeRedraw) {
    const Change& change = GetParam();
    ASSERT_TRUE(incremental_.ok() && whole_.ok());
    app::RetainedCanvas retained(incremental_.canvas());
    retained.Begin();
    change.before(retained);
    ASSERT_TRUE(retained.Finish(false));  // the first frame is drawn whole

    retained.Begin();
    change.after(retained);
    EXPECT_TRUE(retained.Finish(false));
    float damaged = 0;
    for (const engine::Rect& d : retained.damage()) damaged += d.w * d.h;
    EXPECT_GT(damaged, 0);
    EXPECT_LE(damaged, change.maxDamagedShare * 200 * 200) << "more was redrawn than changed";

    change.after(whole_.canvas());
    EXPECT_EQ(incremental_.Pixels(), whole_.Pixels()) << "the updated frame differs from a whole redraw";

    retained.Begin();
    change.after(retained);
    EXPECT_FALSE(retained.Finish(false)) << "an unchanged frame was drawn";
    EXPECT_TRUE(retained.damage().empty());

    // Asked for everything (the window system lost its pixels), an unchanged frame is drawn whole.
    incremental_.canvas().Clear(engine::Color::Hex(0xFF00FF));
    retained.Begin();
    change.after(retained);
    EXPECT_TRUE(retained.Finish(true));
    EXPECT_EQ(incremental_.Pixels(), whole_.Pixels()) << "a whole redraw of an unchanged frame differs";
}

// The screen with a mark drawn last.
Scene Marked(Scene under) {
    return [=](engine::Canvas& c) {
        under(c);
        c.FillRect({150, 20, 30, 30}, engine::Color::Hex(0xE5484D));
    };
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RetainedCanvasTest,
    ::testing::Values(Change{"BarShrinks", Screen(160, "3"), Screen(120, "3"), 0.05f},
                      Change{"TextChanges", Screen(160, "3"), Screen(160, "12"), 0.10f},
                      Change{"ShapeGoes", Screen(160, "3"), Screen(160, "3", false), 0.05f},
                      Change{"LastShapeGoes", Marked(Screen(160, "3")), Screen(160, "3"), 0.05f},
                      Change{"ShapeComesLast", Screen(160, "3"), Marked(Screen(160, "3")), 0.05f},
                      Change{"ClipMoves", Screen(160, "3"), Screen(160, "3", true, 170), 0.15f},
                      Change{"UnderAnOpaqueCover", Covered(Screen(160, "3"), "7"), Covered(Screen(120, "3"), "8"), 0.15f},
                      Change{"BesideACoverInAClip", Covered(Screen(160, "3"), "7", true),
                             Covered(Screen(120, "3"), "7", true), 0.05f},
                      Change{"EverythingMoves", Screen(160, "3"),
                             [](engine::Canvas& c) {
                                 c.Clear(engine::Color::Hex(0x203050));
                                 Screen(100, "9")(c);
                             },
                             1.0f}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
