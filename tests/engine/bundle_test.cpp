/*
 * Checks how asset bundles are read from zip archives in memory or on disk: finding assets by
 * name, releasing a bundle, refusing bad archives and limiting what an asset may unpack to. The
 * fixture builds the same small archive for each of its tests and captures the log, because a
 * failed load is judged by both its empty result and the line it leaves. Tests usually open that
 * archive, load from it and compare with the entries listed in SetUp. The limit test stands apart
 * with its own archive and log capture.
 */
#include "engine/bundle.h"

#include <gtest/gtest.h>

#include "engine/template.h"
#include "engine/texture.h"
#include "support/harness.h"
#include "support/zip_writer.h"

using engine::AssetBundle;
using testing_support::TempDir;

namespace {

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The order of the entries matters: two of them share the short name "quizbolt" when case
        // is ignored, and the first one has to win. The bare "UI/" is a folder entry, there to
        // show that folders are not assets.
        bytes_ = testing_support::MakeZip({
            {"UI/", ""},
            {"UI/Quizbolt.json", "{\"package\":\"Quizbolt\"}"},
            {"UI/Quizbolt_atlas0.png", "PNGDATA"},
            {"Prefabs/Spark.prefab.json", "{\"name\":\"Spark\",\"components\":[]}"},
            {"Scenes/GameScene.json", "{\"objects\":[]}"},
            {"levels/Extra.scene.json", "{\"objects\":[]}"},
            {"Other/quizbolt.txt", "shadowed by the first Quizbolt"},
        });
        // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
        // archive.
        ASSERT_FALSE(bytes_.empty());
    }
    std::vector<unsigned char> bytes_;
    engine::LogCapture log_;
};

TEST_F(BundleTest, AssetsAreFoundByNameWithoutExtensionInAnyCase) {
    auto bundle = AssetBundle::LoadFromMemory(bytes_, "ui/quizbolt.ab");
    ASSERT_TRUE(bundle);
    struct Case {
        const char* asset;
        const char* text;
    };
    // A name may leave out the folder, the extension or both. "QUIZBOLT" fits two entries and
    // gives the earlier one, while the later one is still reached by its full path. "spark.prefab"
    // works because only the last extension may be dropped from "Spark.prefab.json".
    for (Case c : {Case{"Quizbolt", "{\"package\":\"Quizbolt\"}"}, Case{"QUIZBOLT", "{\"package\":\"Quizbolt\"}"},
                   Case{"quizbolt.json", "{\"package\":\"Quizbolt\"}"},
                   Case{"ui/quizbolt.json", "{\"package\":\"Quizbolt\"}"}, Case{"UI/Quizbolt", "{\"package\":\"Quizbolt\"}"},
                   Case{"Quizbolt_atlas0", "PNGDATA"}, Case{"quizbolt_atlas0.PNG", "PNGDATA"},
                   Case{"spark.prefab", "{\"name\":\"Spark\",\"components\":[]}"},
                   Case{"Other/quizbolt.txt", "shadowed by the first Quizbolt"}}) {
        EXPECT_TRUE(bundle->Contains(c.asset)) << c.asset;
        EXPECT_EQ(bundle->LoadText(c.asset), std::optional<std::string>(c.text)) << c.asset;
    }
    // Seven entries give six names, in archive order and with their own case: the folder entry is
    // left out, and the shadowed asset is still listed.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"Quizbolt", "Quizbolt_atlas0", "Spark.prefab", "GameScene", "Extra.scene",
                                        "quizbolt"}));
    EXPECT_EQ(bundle->mainAsset(), "Quizbolt");
    // One scene is a plain .json in the Scenes folder, the other lies elsewhere but ends in
    // .scene.json. Both are listed with their full paths, unlike the asset names above.
    EXPECT_EQ(bundle->GetAllScenePaths(),
              (std::vector<std::string>{"Scenes/GameScene.json", "levels/Extra.scene.json"}));
    auto png = bundle->LoadBytes("Quizbolt_atlas0");
    ASSERT_TRUE(png);
    EXPECT_EQ(std::string(png->begin(), png->end()), "PNGDATA");
    auto tpl = bundle->LoadTemplate("Spark.prefab");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name(), "Spark");
}

TEST_F(BundleTest, MissingAssetIsEmptyWithALine) {
    auto bundle = AssetBundle::LoadFromMemory(bytes_, "ui/quizbolt.ab");
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->Contains("Nothing"));
    EXPECT_FALSE(bundle->Contains("UI")) << "a folder entry is not an asset";
    EXPECT_FALSE(bundle->LoadText("Nothing"));
    EXPECT_FALSE(bundle->LoadTemplate("Nothing"));
    EXPECT_FALSE(bundle->LoadTexture("Nothing"));
    EXPECT_FALSE(bundle->LoadAudioClip("Nothing"));
    // The four loads log one line each; Contains asks for the same name without logging.
    EXPECT_EQ(log_.Count("bundle ui/quizbolt.ab has no asset \"Nothing\""), 4);
}

TEST_F(BundleTest, ReleasedBundleReadsEmptyAndLoadedAssetsSurvive) {
    auto bundle = AssetBundle::LoadFromMemory(bytes_, "ui/quizbolt.ab");
    ASSERT_TRUE(bundle);
    // Both assets are loaded before the release, so that the checks after it can show they don't
    // depend on the bundle.
    auto tpl = bundle->LoadTemplate("Spark.prefab");
    auto texture = bundle->LoadTexture("Quizbolt_atlas0");
    bundle->Unload(false);
    EXPECT_TRUE(bundle->released());
    EXPECT_FALSE(bundle->Contains("Quizbolt"));
    EXPECT_FALSE(bundle->LoadText("Quizbolt"));
    EXPECT_FALSE(bundle->LoadTemplate("Spark.prefab"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_TRUE(bundle->GetAllScenePaths().empty());
    EXPECT_EQ(bundle->mainAsset(), "");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name(), "Spark");
    ASSERT_TRUE(texture);
    // "PNGDATA" is 7 bytes and no real image, so the texture keeps the raw bytes and loading
    // doesn't need a picture that can be decoded.
    EXPECT_EQ(texture->bytes().size(), 7u);
    bundle->Unload(true);  // a second release changes nothing
    EXPECT_FALSE(bundle->LoadText("Quizbolt"));
}

TEST_F(BundleTest, FileAndMemoryThatAreNotZipArchivesGiveEmptyWithALine) {
    TempDir dir;
    testing_support::WriteFile(dir / "text.ab", "this is not a zip archive");
    // A zip archive has its central directory at the end, so the first half alone can't be opened.
    std::vector<unsigned char> truncated(bytes_.begin(), bytes_.begin() + static_cast<long>(bytes_.size() / 2));
    EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "text.ab").string()));
    EXPECT_FALSE(AssetBundle::LoadFromFile((dir / "absent.ab").string()));
    EXPECT_FALSE(AssetBundle::LoadFromMemory({}, "empty.ab"));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(truncated, "half.ab"));
    // Only the beginning is compared, since the reason in brackets may vary. A file that can't be
    // read gets a different line from one that is no archive.
    EXPECT_TRUE(log_.ContainsPrefix("bundle " + (dir / "text.ab").string() + " is not a zip archive ("));
    EXPECT_TRUE(log_.Contains("bundle file " + (dir / "absent.ab").string() + " cannot be read"));
    EXPECT_TRUE(log_.ContainsPrefix("bundle empty.ab is not a zip archive ("));
    EXPECT_TRUE(log_.ContainsPrefix("bundle half.ab is not a zip archive ("));
}

TEST_F(BundleTest, LoadFromFileReadsTheArchive) {
    TempDir dir;
    ASSERT_TRUE(testing_support::WriteZip(dir / "b.ab", {{"A.txt", "a"}}));
    auto bundle = AssetBundle::LoadFromFile((dir / "b.ab").string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadText("a"), "a");
    // The archive is read into memory: replacing the file (as an update does) keeps it readable.
    std::filesystem::remove(dir / "b.ab");
    EXPECT_EQ(bundle->LoadText("A"), "a");
}

}  // namespace

namespace {

TEST(BundleLimits, AnAssetThatUnpacksFarBeyondItsSizeIsRefused) {
    engine::Log::SetEcho(false);
    engine::LogCapture log;
    std::string noise(2u << 20, '\0');
    unsigned state = 1;
    // A fixed start value gives the same text on every run, and the unsigned product wraps by
    // definition. The first state is 1103527590, whose remainder by 26 is 22, so the text begins
    // with 'w'. Such mixed letters pack poorly, whereas the 8 MiB of zeros in the other entry pack
    // extremely well.
    for (char& c : noise) c = static_cast<char>('a' + (state = state * 1103515245u + 12345u) % 26);
    auto bundle = AssetBundle::LoadFromMemory(
        testing_support::MakeZip({{"bomb.txt", std::string(8u << 20, '\0')}, {"noise.txt", noise}}), "bomb.ab");
    // The archive itself opens; the refusal comes only when the oversized asset is loaded, and its
    // neighbour stays readable.
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadText("bomb"));
    EXPECT_TRUE(log.ContainsPrefix("bundle bomb.ab: asset \"bomb\" cannot be read (it unpacks to more than "));
    // Ordinary assets of a few megabytes are read whole.
    auto text = bundle->LoadText("noise");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, noise);
}

}  // namespace
