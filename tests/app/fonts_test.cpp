// Which faces the game draws with, for the fonts a system has, and what bold text looks like
// when the family has no bold face.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/fonts.h"
#include "app/sdl_canvas.h"
#include "app/software_canvas.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path kWqy = "/usr/share/fonts/truetype/wqy";
const fs::path kNoto = "/usr/share/fonts/opentype/noto";

// A fontconfig that knows only the given font folders, for as long as it lives.
class FontSystem {
public:
    explicit FontSystem(const std::vector<fs::path>& dirs) {
        std::string conf = "<?xml version=\"1.0\"?><fontconfig>";
        for (auto& d : dirs) conf += "<dir>" + d.string() + "</dir>";
        conf += "<cachedir>" + (dir_ / "cache").string() + "</cachedir></fontconfig>";
        testing_support::WriteFile(dir_ / "fonts.conf", conf);
        if (const char* old = std::getenv("FONTCONFIG_FILE")) old_ = old;
        setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
    }
    ~FontSystem() {
        if (old_)
            setenv("FONTCONFIG_FILE", old_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

private:
    TempDir dir_;
    std::optional<std::string> old_;
};

struct FaceCase {
    const char* name;
    std::vector<fs::path> dirs;
    const char* regular;  // file name, empty: none found
    const char* bold;     // file name, empty: none (bold text is widened)
};

class FaceSelection : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceSelection, PicksTheFamilyWithARealBoldFaceFirst) {
    const FaceCase& c = GetParam();
    for (auto& d : c.dirs)
        if (!fs::exists(d)) GTEST_SKIP() << d << " is not installed";
    FontSystem system(c.dirs);
    app::FontFaces faces = app::FindCjkFonts();
    EXPECT_EQ(fs::path(faces.regular.file).filename().string(), c.regular);
    EXPECT_EQ(fs::path(faces.bold.file).filename().string(), c.bold);
    if (faces.bold.file.empty()) return;
    // Both faces of a collection are the same script's (the Simplified Chinese one).
    EXPECT_EQ(faces.bold.index, faces.regular.index);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, FaceSelection,
    ::testing::Values(FaceCase{"NotoAndWqy", {kWqy, kNoto}, "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
                      FaceCase{"WqyOnly", {kWqy}, "wqy-microhei.ttc", ""},
                      FaceCase{"NoFonts", {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Bold text drawn from the regular face: "一" is one horizontal stroke, so a bold that only
// smears sideways leaves it as thin as the regular one.
class WidenedBold : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWqy)) GTEST_SKIP() << kWqy << " is not installed";
        app::FontFaces faces;
        {
            FontSystem system({kWqy});
            faces = app::FindCjkFonts();
        }
        ASSERT_TRUE(faces.usable());
        ASSERT_TRUE(faces.bold.file.empty());
        target_ = std::make_unique<testing_support::SoftwareCanvas>(faces, 200);
        ASSERT_TRUE(target_->ok());
    }
    // The rows lit in the middle column of the drawn text.
    int StrokeHeight(bool bold) {
        target_->canvas().Clear(engine::Color::Hex(0x000000));
        engine::TextStyle style{80, engine::Color::Hex(0xFFFFFF), engine::Align::Center, engine::VAlign::Middle, bold,
                                false};
        target_->canvas().DrawText("一", {0, 0, 200, 200}, style);
        int rows = 0;
        for (int y = 0; y < 200; ++y) rows += target_->At(100, y).r > 128;
        return rows;
    }

    std::unique_ptr<testing_support::SoftwareCanvas> target_;
};

TEST_F(WidenedBold, StrokesGrowInEveryDirection) {
    int widen = target_->fonts().Widening(80, true);
    ASSERT_GT(widen, 0);
    EXPECT_EQ(target_->fonts().Widening(80, false), 0);
    int regular = StrokeHeight(false);
    ASSERT_GT(regular, 0);
    EXPECT_GE(StrokeHeight(true), regular + widen);

    engine::TextStyle plain{80, engine::Color::Hex(0xFFFFFF), engine::Align::Left, engine::VAlign::Top, false, false};
    engine::TextStyle bold = plain;
    bold.bold = true;
    glm::vec2 a = target_->canvas().MeasureText("一", plain), b = target_->canvas().MeasureText("一", bold);
    EXPECT_EQ(b.x, a.x + 2 * widen);
    EXPECT_EQ(b.y, a.y + 2 * widen);
}

// One font serves every size of its face: whatever size it was set to before, a text measures
// as with the face opened for that size alone, and the outlined face is a font of its own. Faces
// looked up and opened ahead on a thread of their own are the same faces.
TEST(FontSizes, AFaceSetToEachSizeInTurnMeasuresAsOneOpenedForIt) {
    app::FontFaces faces = app::FindCjkFonts();
    if (!faces.usable()) GTEST_SKIP() << app::MissingFontMessage();
    const char* text = "获得金币 123";
    auto size = [&](TTF_Font* font) {
        int w = -1, h = -1;
        if (font) TTF_SizeUTF8(font, text, &w, &h);
        return std::pair{w, h};
    };
    app::Fonts shared(faces), preloaded;
    preloaded.Preload();
    for (int pixels : {20, 48, 20, 33, 75, 14}) {
        app::Fonts alone(faces), outlined(faces);
        EXPECT_EQ(size(shared.Get(pixels, false)), size(alone.Get(pixels, false))) << pixels;
        EXPECT_EQ(size(shared.Get(pixels, true)), size(alone.Get(pixels, true))) << pixels << " bold";
        EXPECT_EQ(size(shared.Outlined(pixels, 2)), size(outlined.Outlined(pixels, 2))) << pixels << " outlined";
        EXPECT_EQ(size(shared.Get(pixels, false)), size(alone.Get(pixels, false))) << pixels << " after the outline";
        EXPECT_EQ(size(preloaded.Get(pixels, true)), size(alone.Get(pixels, true))) << pixels << " preloaded";
    }
}

}  // namespace
