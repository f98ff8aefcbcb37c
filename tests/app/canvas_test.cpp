// The SDL canvas on an off-screen surface: what lands in the pixels.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "app/fonts.h"
#include "app/sdl_canvas.h"
#include "app/software_canvas.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

// Each test starts from a black 200 x 200 surface, so a channel that reads 0 was not painted.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn on a
        // target that could not be set up.
        ASSERT_TRUE(target_.ok());
        canvas_->Clear(engine::Color::Hex(0x000000));
    }
    SDL_Color At(int x, int y) { return target_.At(x, y); }
    // Must stay above the two pointers: members are initialised in declaration order, and both
    // pointers are taken from this object.
    testing_support::SoftwareCanvas target_{app::FindCjkFonts(), 200};
    app::SdlCanvas* canvas_ = &target_.canvas();
    app::Fonts* fonts_ = &target_.fonts();
};

TEST_F(CanvasTest, RoundedRectanglesLeaveTheirCornersOut) {
    // Covers x 20 to 180 and y 20 to 120. The first corner's arc is centred on (60, 60), and (22,
    // 22) is about 53.7 away from it, beyond the radius of 40. Row 70 lies between the arcs, so
    // its left edge is straight.
    canvas_->FillRoundedRect({20, 20, 160, 100}, 40, engine::Color::Hex(0xFF0000));
    EXPECT_EQ(At(100, 70).r, 255);  // middle
    EXPECT_EQ(At(22, 70).r, 255);   // left edge, between the corners
    EXPECT_EQ(At(22, 22).r, 0);     // outside the rounded corner
    EXPECT_EQ(At(177, 117).r, 0);
    EXPECT_EQ(At(10, 70).r, 0);     // outside the rectangle
}

TEST_F(CanvasTest, CirclesAreRoundAndAntiAliased) {
    canvas_->FillCircle({100, 100}, 50, engine::Color::Hex(0x00FF00));
    EXPECT_EQ(At(100, 100).g, 255);
    // 48 above the centre and so inside the radius of 50, whereas (62, 62) is about 53.7 away.
    EXPECT_EQ(At(100, 52).g, 255);
    EXPECT_EQ(At(62, 62).g, 0);  // inside the square, outside the circle
    // Somewhere on the rim a pixel is only partly covered.
    bool partial = false;
    // Row 135 crosses the rim near x = 135, well within the scanned range.
    for (int x = 100; x < 160 && !partial; ++x) {
        Uint8 g = At(x, 100 + 35).g;
        partial = g > 0 && g < 255;
    }
    EXPECT_TRUE(partial);
}

// Discs and rings of several sizes against their geometry: every pixel clear of the rims is
// wholly in or out, and the coverage adds up to the shape's area.
TEST_F(CanvasTest, DiscsAndRingsCoverTheirArea) {
    struct Case { int radius, thickness; };  // thickness 0: a disc
    // The sizes go down to a radius of 1 and a thickness of 1, where rounding weighs most.
    for (Case c : {Case{90, 0}, Case{50, 0}, Case{6, 0}, Case{1, 0}, Case{90, 12}, Case{40, 3}, Case{40, 1}, Case{5, 2}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", thickness " << c.thickness);
        canvas_->Clear(engine::Color::Hex(0x000000));
        // The stroke lies inside the outer radius: 90 with thickness 12 leaves a hole of radius
        // 78.
        const float r = static_cast<float>(c.radius), inner = c.thickness > 0 ? r - c.thickness : 0;
        // A rounded rectangle with sides of 2r and corners of radius r is a circle, so stroking it
        // gives the ring.
        if (c.thickness == 0)
            canvas_->FillCircle({100, 100}, r, engine::Color::Hex(0x00FF00));
        else
            canvas_->StrokeRoundedRect({100 - r, 100 - r, 2 * r, 2 * r}, r, static_cast<float>(c.thickness),
                                       engine::Color::Hex(0x00FF00));
        double covered = 0;
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Uint8 g = At(x, y).g;
                // A partly covered pixel counts as a fraction: a value of 128 adds about half a
                // pixel.
                covered += g / 255.0;
                // Measured from the pixel's centre, hence the added half.
                const float d = std::hypot(x + 0.5f - 100, y + 0.5f - 100);
                // Pixels within 1.5 of a rim may be partly covered and are judged only through the
                // total area. For a disc of radius 1, or a ring at most 3 thick, no pixel
                // qualifies as wholly in, so the outside check and the area carry those cases.
                const bool out = d > r + 1.5f || (c.thickness > 0 && d < inner - 1.5f);
                const bool in = d < r - 1.5f && (c.thickness == 0 || d > inner + 1.5f);
                if ((out && g != 0) || (in && g != 255)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        const double area = 3.14159265 * (r * r - inner * inner);
        // Allows 1 percent, but at least 2 pixels: about 254 for the disc of radius 90, and 2 for
        // the disc of radius 1, whose area is only 3.14.
        EXPECT_NEAR(covered, area, std::max(2.0, area * 0.01));
    }
}

TEST_F(CanvasTest, FillsBlendOnlyWhereTheyAreTranslucent) {
    canvas_->FillRect({0, 0, 200, 200}, engine::Color::Hex(0x0000FF));
    // Opaque, translucent, opaque again: each fill's own alpha decides, whatever came before.
    canvas_->FillRect({0, 0, 50, 50}, engine::Color::Hex(0xFF0000));
    // Alpha 128 over blue gives 255 * 128 / 255 = 128 red and leaves 127 of the blue.
    canvas_->FillRect({50, 0, 50, 50}, engine::Color{255, 0, 0, 128});
    // Follows a translucent fill on purpose: blending left switched on or off by the previous call
    // must not affect this one.
    canvas_->FillRect({100, 0, 50, 50}, engine::Color::Hex(0x00FF00));
    // Repeats the translucent case with a rounded shape; it is sampled at its middle, clear of the
    // corners.
    canvas_->FillRoundedRect({150, 0, 50, 50}, 10, engine::Color{255, 0, 0, 128});
    struct Case { int x, y, r, g, b; };
    for (const Case& c : {Case{25, 25, 255, 0, 0}, Case{75, 25, 128, 0, 127}, Case{125, 25, 0, 255, 0},
                          Case{175, 25, 128, 0, 127}}) {
        SDL_Color p = At(c.x, c.y);
        // One step of leeway for rounding in the blend.
        EXPECT_NEAR(p.r, c.r, 1) << c.x;
        EXPECT_NEAR(p.g, c.g, 1) << c.x;
        EXPECT_NEAR(p.b, c.b, 1) << c.x;
    }
}

// Column 40 lies only in the first clip and column 120 only in the second, so both must stay black
// while 75, inside both, is painted. The last fill lies outside both clips and shows that popping
// them restored the full surface.
TEST_F(CanvasTest, ClipsNestAndUnwind) {
    canvas_->PushClip({0, 0, 100, 200});
    canvas_->PushClip({50, 0, 100, 200});  // together: 50..100
    canvas_->FillRect({0, 0, 200, 200}, engine::Color::Hex(0x0000FF));
    canvas_->PopClip();
    canvas_->PopClip();
    canvas_->FillRect({190, 190, 10, 10}, engine::Color::Hex(0x0000FF));
    EXPECT_EQ(At(40, 10).b, 0);
    EXPECT_EQ(At(75, 10).b, 255);
    EXPECT_EQ(At(120, 10).b, 0);
    EXPECT_EQ(At(195, 195).b, 255);
}

TEST_F(CanvasTest, ImagesAreDecodedOnceAndStretched) {
    // A 2x2 PNG, all yellow, written by SDL_image itself.
    testing_support::TempDir dir;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 255, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(src, (dir / "y.png").c_str()), 0);
    SDL_FreeSurface(src);
    auto texture = engine::Texture::FromFile((dir / "y.png").string());
    ASSERT_NE(texture, nullptr);
    canvas_->DrawImage(*texture, {50, 50, 100, 100}, 1.0f);
    // Read after the draw, since decoding fills in the size; the refused images in the next test
    // keep a width of 0.
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    SDL_Color c = At(100, 100);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(At(40, 40).r, 0);

    // Starts capturing here, so the count below concerns the broken image alone.
    engine::LogCapture log;
    auto broken = engine::Texture::FromBytes({'n', 'o', 'p', 'e'}, "broken");
    canvas_->DrawImage(*broken, {0, 0, 200, 200}, 1.0f);
    // The second draw is what tests the reporting: a failure that was not remembered would be
    // logged again.
    canvas_->DrawImage(*broken, {0, 0, 200, 200}, 1.0f);
    EXPECT_EQ(At(10, 10).r, 0);
    int lines = 0;
    // Adds 1 for each line that starts with this text.
    for (auto& t : log.Texts()) lines += t.rfind("cannot decode the image broken", 0) == 0;
    EXPECT_EQ(lines, 1);  // reported once, not every frame
}

// Real files written by SDL_image: the header's size is read without decoding, and an image
// wider or taller than the limit is refused before it is decoded.
TEST_F(CanvasTest, ImagesLargerThanTheLimitAreNotDecoded) {
    testing_support::TempDir dir;
    auto png = [&](int w, int h) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 255, 255, 0, 255));
        // The file is named after its size, and the log line checked further down names the image
        // the same way.
        std::string file = (dir / (std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return a texture.
        EXPECT_EQ(IMG_SavePNG(src, file.c_str()), 0);
        SDL_FreeSurface(src);
        return engine::Texture::FromFile(file);
    };
    // A JPEG's head: start, a JFIF segment, fill bytes, then the frame with height and width.
    auto jpeg = [](int w, int h) {
        // Height comes before width, each with its high byte first: 480 becomes 1 and 224, 640
        // becomes 2 and 128. No picture data follows, so the size can come only from the head.
        std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                                        0xFF, 0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<unsigned char>(h >> 8),
                                        static_cast<unsigned char>(h), static_cast<unsigned char>(w >> 8),
                                        static_cast<unsigned char>(w), 0x03};
        return engine::Texture::FromBytes(b, "head");
    };
    // 8193 is one above the limit and is still reported: reading the size refuses nothing, drawing
    // does.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{8193, 1}}) EXPECT_EQ(png(w, h)->DeclaredSize(), std::make_pair(w, h));
    EXPECT_EQ(jpeg(640, 480)->DeclaredSize(), std::make_pair(640, 480));
    // A head cut off before its size gives no value at all, not a size of zero.
    EXPECT_EQ(engine::Texture::FromBytes({0x89, 'P', 'N', 'G'}, "cut")->DeclaredSize(), std::nullopt);
    EXPECT_EQ(engine::Texture::FromBytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00}, "cut")->DeclaredSize(), std::nullopt);

    engine::LogCapture log;
    // Only the width is above the limit; one side is enough for a refusal.
    auto wide = png(8193, 1);
    canvas_->DrawImage(*wide, {0, 0, 200, 200}, 1.0f);
    EXPECT_EQ(wide->width, 0);  // not decoded
    EXPECT_EQ(At(10, 10).r, 0);
    EXPECT_TRUE(log.Contains("cannot decode the image 8193x1: it declares 8193x1 pixels, above the limit of 8192 a side"));

    // Formats whose header is not read here are not decoded at all: each of these few bytes
    // claims 20000x20000 pixels.
    auto le = [](std::vector<unsigned char>& b, unsigned value, int bytes) {
        // Writes the low byte first: 20000 in 4 bytes is 0x20, 0x4E, 0, 0. Bytes past the fourth
        // are plain zeros, because shifting a 32-bit value by 32 or more is undefined.
        for (int i = 0; i < bytes; ++i) b.push_back(i < 4 ? static_cast<unsigned char>(value >> (8 * i)) : 0);
    };
    std::vector<unsigned char> pnm = {'P', '6', '\n', '2', '0', '0', '0', '0', ' ', '2', '0', '0', '0', '0', '\n', '2', '5', '5', '\n'};
    pnm.resize(83, 0x7f);
    std::vector<unsigned char> bmp = {'B', 'M'};
    le(bmp, 0, 4 * 3);
    bmp[10] = 54;
    le(bmp, 40, 4);
    le(bmp, 20000, 4);
    le(bmp, 20000, 4);
    le(bmp, 1, 2);
    le(bmp, 24, 2);
    // Brings the header to 54 bytes, the value stored at offset 10, so the file ends where its
    // pixels would begin.
    le(bmp, 0, 24);
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
    le(gif, 20000, 2);
    le(gif, 20000, 2);
    le(gif, 0, 3);
    const std::pair<const char*, std::vector<unsigned char>> others[] = {{"big.pnm", pnm}, {"big.bmp", bmp}, {"big.gif", gif}};
    for (const auto& [name, bytes] : others) {
        SCOPED_TRACE(name);
        auto image = engine::Texture::FromBytes(bytes, name);
        canvas_->DrawImage(*image, {0, 0, 200, 200}, 1.0f);
        EXPECT_EQ(image->width, 0);
        // The reason differs from the one for the wide PNG: these are refused for their format,
        // without their claimed size being looked at.
        EXPECT_TRUE(log.Contains(std::string("cannot decode the image ") + name +
                                 ": it is not a PNG or JPEG image whose size its header gives"));
    }
}

TEST_F(CanvasTest, ChineseTextIsDrawnInsideItsBox) {
    // Without a usable font there is nothing to measure or draw, so the test is skipped and not
    // failed.
    if (!fonts_->usable()) GTEST_SKIP() << app::MissingFontMessage();
    engine::TextStyle style{40, engine::Color::Hex(0xFFFFFF), engine::Align::Center, engine::VAlign::Middle, true, false};
    glm::vec2 size = canvas_->MeasureText("获得+200", style);
    EXPECT_GT(size.x, 100);
    EXPECT_GT(size.y, 30);
    canvas_->DrawText("获得+200", {0, 100, 200, 100}, style);
    // The box fills the lower half of the surface, so bright pixels from row 100 down count as lit
    // and those above as outside. Only pixels brighter than 128 count, which leaves faint glyph
    // edges out of both totals.
    int lit = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (At(x, y).r > 128) (y >= 100 ? lit : outside)++;
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace
