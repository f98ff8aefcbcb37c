// The development scenes opened by the real executable, looked at through their screenshots.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/harness.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;

// Opens scenes in the real program, saves screenshots and checks colours at known places, together
// with the answers to text commands. DevScene does the whole run in its constructor and keeps the
// answers, exit status and error text, while Shot decodes a saved PNG for pixel tests. The
// pictures lie in the DevScene's own folder, so a test opens them while that object lives. Tests
// check the status before they look at answers or pictures, since a failed run leaves both
// incomplete.
struct Rgb {
    int r, g, b;
};

// A decoded screenshot; coordinates in the 1080 x 1920 design, which the 540 x 960 shot halves.
class Shot {
public:
    // The 1 hands the stream to SDL_image, which closes it. If the file cannot be opened or
    // decoded, surface_ stays null and ok() is false.
    explicit Shot(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromFile(file.c_str(), "rb"), 1)) {
            // Conversion fixes the byte order to red, green, blue, alpha whatever the PNG held,
            // and At relies on that. It makes a new surface, so the loaded one is freed
            // separately.
            surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(loaded);
        }
    }
    bool ok() const { return surface_ != nullptr; }
    // Needs ok() to be true and a point inside the design, as nothing is checked here. Design
    // point (230, 1590) is pixel (115, 795), so the address is 795 rows of pitch bytes plus 115 *
    // 4.
    Rgb At(int designX, int designY) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + (designY / 2) * surface_->pitch + (designX / 2) * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the design rectangle that pass the test, and the mean x of those.
    std::pair<int, double> Count(int x, int y, int w, int h, const std::function<bool(Rgb)>& test) const {
        // The loops go in steps of 2 because two design units make one pixel of the shot. A
        // rectangle of 400 x 80 thus gives at most 200 * 40 = 8000 hits.
        int n = 0;
        double sumX = 0;
        for (int py = y; py < y + h; py += 2)
            for (int px = x; px < x + w; px += 2)
                if (test(At(px, py))) {
                    ++n;
                    sumX += px;
                }
        // Without a hit the mean is 0 instead of a division by zero, so callers must check the
        // count before they trust the mean.
        return {n, n ? sumX / n : 0.0};
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

// The demand on blue is what tells white text from the golds, which Warm accepts only with blue
// below 120.
bool Light(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool Warm(Rgb c) { return c.r > 200 && c.g > 120 && c.b < 120; }  // the palette's golds

// Runs `quizbolt --scene NAME` headless and plays the commands; screenshots land in the folder.
class DevScene {
public:
    DevScene(const std::string& scene, const std::vector<std::string>& commands,
             const std::string& resources = testing_support::SourceResources()) {
        ChildProcess p(testing_support::BuildDir() + "/src/app/quizbolt",
                       {"--headless", "--data-dir", (dir / "data").string(), "--resources", resources, "--size",
                        "540x960", "--scene", scene, "--control", "-"});
        for (const std::string& c : commands) {
            // A screenshot command carries a bare file name, found after the 11 characters of
            // "screenshot ", and is sent with the full path in the test's folder.
            std::string command = c.rfind("screenshot ", 0) == 0 ? "screenshot " + File(c.substr(11)) : c;
            p.Write(command + "\n");
            // One line is taken for each command, so answers[i] belongs to commands[i]. If the
            // program ends early, empty strings keep the places.
            answers.push_back(p.ReadLine().value_or(""));
        }
        p.Write("quit\n");
        status = p.Wait();
        log = p.errorText();
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    TempDir dir;
    std::vector<std::string> answers;
    int status = -1;
    std::string log;
};

TEST(DevScenes, DevToolsShowsTheRateAndTheTouchLineAndTheKeysChangeTheTimeScale) {
    DevScene s("DevTools", {"frames 40", "screenshot a.png", "text scene:DevTools/ShowFPS/fps",
                            "text scene:DevTools/GameMenu/showrultext", "key P", "frames 2", "screenshot b.png",
                            "text scene:Panel/Card/TimeScale"});
    ASSERT_EQ(s.status, 0) << s.log;
    // The 0.517 s is 31 / 60 s rounded, and 32 / (31 / 60) = 61.935, which shows as 61.94.
    EXPECT_EQ(s.answers[2], "text FPS:61.94");  // 32 frames of 1/60 s in the 0.517 s after its start frame
    EXPECT_EQ(s.answers[3], "text Input.touchCount=0");
    EXPECT_EQ(s.answers[7], "text Time.timeScale = 0");
    Shot a(s.File("a.png")), b(s.File("b.png"));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_GT(a.Count(0, 360, 400, 80, Light).first, 30) << "the FPS label";
    EXPECT_GT(a.Count(0, 100, 400, 48, Light).first, 30) << "the touch-count field";
    auto scale = [](const Shot& shot) { return shot.Count(200, 860, 700, 110, Warm); };
    EXPECT_GT(scale(a).first, 50);
    // Compares both the number of golden pixels and their mean x, so a changed digit shows if it
    // alters either one.
    EXPECT_NE(scale(a), scale(b)) << "Time.timeScale = 1 became = 0";
}

TEST(DevScenes, BagFillsItsGridWithTwentyOneItems) {
    DevScene s("Bag", {"frames 10", "screenshot bag.png", "text BagWin.n13", "click BagWin.list.BagItem", "frames 1",
                       "text BagWin.n13", "screenshot picked.png"});
    ASSERT_EQ(s.status, 0) << s.log;
    Shot shot(s.File("bag.png"));
    ASSERT_TRUE(shot.ok());
    int filled = 0;
    for (int cell = 0; cell < 25; ++cell) {
        // Cells are 196 apart in rows of five. Cell 7 is in column 2 of row 1, so the point is x =
        // 60 + 392 + 88 = 540 and y = 300 + 196 + 78 = 574.
        int x = 60 + (cell % 5) * 196 + 88, y = 300 + (cell / 5) * 196 + 78;
        bool warm = Warm(shot.At(x, y));
        filled += warm;
        if (cell >= 21) {
            EXPECT_FALSE(warm) << "cell " << cell << " should be empty";
        }
    }
    // Cells 21 to 24 were found empty above, so a count of 21 means that cells 0 to 20 are all
    // filled.
    EXPECT_EQ(filled, 21);
    EXPECT_EQ(s.answers[2], "text ");  // nothing picked yet
    // The same point is tested again after the click, so it must not be golden beforehand.
    EXPECT_FALSE(Warm(shot.At(230, 1590)));
    EXPECT_EQ(s.answers[5], "text Assets/Resources/Icons/i2.png");
    Shot picked(s.File("picked.png"));
    ASSERT_TRUE(picked.ok());
    EXPECT_TRUE(Warm(picked.At(230, 1590))) << "the picked item's icon below the grid";
}

TEST(DevScenes, MotionMovesItsObjectsAndShowsTheEffect) {
    DevScene s("Motion", {"frames 20", "screenshot a.png", "frames 30", "screenshot b.png"});
    ASSERT_EQ(s.status, 0) << s.log;
    Shot a(s.File("a.png")), b(s.File("b.png"));
    ASSERT_TRUE(a.ok() && b.ok());
    auto coin = [](const Shot& shot) { return shot.Count(0, 340, 1080, 120, Warm); };  // the two-point row
    // Both counts are checked first, because a missing coin would give a mean x of 0 and make the
    // distance below meaningless.
    ASSERT_GT(coin(a).first, 20);
    ASSERT_GT(coin(b).first, 20);
    EXPECT_GT(coin(b).second - coin(a).second, 100) << "the coin moves right along its line";
    EXPECT_GT(b.Count(720, 1450, 300, 300, Warm).first, 10) << "the sparkle's particles";
}

// Two overlapping sprites, red on the left and blue on the right: which one covers the middle
// follows the sorting layer, then the sorting order, then the order they were made in.
TEST(SortingLayers, TheOverlapShowsTheSpriteThatSortsLast) {
    struct Case {
        const char *redLayer, *blueLayer;
        int redOrder, blueOrder;
        bool redOnTop;
    };
    // Red is made before blue in the scene, so blue wins when layer and order are equal.
    const Case cases[] = {
        {"Default", "Default", 0, 1, false},
        {"Default", "Default", 1, 0, true},
        {"Default", "Default", 3, 3, false},  // a tie: the later one
        {"Scene", "Default", 0, 5, true},     // a later layer over a higher order
        {"Default", "Particle9", 9, -9, false},
        {"NoSuchLayer", "Default", 1, 0, true},  // an unknown layer draws as Default
    };
    // Both squares are 2 units wide. Centred at -0.5 and 0.5 they cover -1.5 to 0.5 and -0.5 to
    // 1.5, so they overlap in the middle unit.
    auto sprite = [](const char* name, float x, const char* color, const char* layer, int order) {
        return nlohmann::json{{"name", name},
                              {"position", {x, 0, 10}},
                              {"components", {{{"type", "SpriteRenderer"}, {"color", color}, {"size", {2, 2}},
                                               {"sortingLayerName", layer}, {"sortingOrder", order}}}}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.redLayer) + " " + std::to_string(c.redOrder) + " / " + c.blueLayer + " " +
                     std::to_string(c.blueOrder));
        TempDir resources;
        nlohmann::json scene = {{"objects",
                                 {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}},
                                  sprite("Red", -0.5f, "#FF0000", c.redLayer, c.redOrder),
                                  sprite("Blue", 0.5f, "#0000FF", c.blueLayer, c.blueOrder)}}};
        // The --scene name is looked up as a JSON file in the Scenes folder of the resources, so
        // this file name must match the name given to DevScene below.
        testing_support::WriteFile(resources / "Scenes/Sprites.json", scene.dump());
        DevScene s("Sprites", {"screenshot shot.png"}, resources.str());
        ASSERT_EQ(s.status, 0) << s.log;
        Shot shot(s.File("shot.png"));
        ASSERT_TRUE(shot.ok());
        auto red = [](Rgb p) { return p.r > 200 && p.g < 50 && p.b < 50; };
        auto blue = [](Rgb p) { return p.b > 200 && p.r < 50 && p.g < 50; };
        // Design coordinates: the middle of the 1080 x 1920 shot, a unit is about 166 of them.
        EXPECT_TRUE(red(shot.At(540 - 200, 960))) << "red alone on the left";
        // 200 design pixels are about 1.2 units, which is beyond the overlap's edge at 0.5 but
        // still inside the sprite's edge at 1.5.
        EXPECT_TRUE(blue(shot.At(540 + 200, 960))) << "blue alone on the right";
        Rgb middle = shot.At(540, 960);
        EXPECT_TRUE(c.redOnTop ? red(middle) : blue(middle)) << middle.r << "," << middle.g << "," << middle.b;
    }
}

}  // namespace
