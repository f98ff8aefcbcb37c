/*
 * Packs a small content tree, through pack::Pack and through the command-line executable, and
 * reads the result back with the engine's bundle loader and the release verifier. The fixture
 * writes fresh content and a valid map for each test; a test that needs another layout calls Map
 * or WriteFile before it packs. Files turns an output folder into a map of names to bytes, which
 * lets tests compare whole outputs at once. The last test packs the real resources instead of the
 * small tree.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/release_index.h"
#include "engine/bundle.h"
#include "helpers/digest.h"
#include "helpers/text_lines.h"
#include "pack/pack.h"
#include "support/harness.h"
#include "support/signed_release.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// A small content folder and a map over it.
class PackTest : public ::testing::Test {
protected:
    // The map covers three kinds of entry: a list naming one file, a list naming a folder, and an
    // object that adds dependencies to its files.
    PackTest() {
        WriteFile(content / "JSON/GameResources.json", R"([{"path": "a.ab", "name": "A", "poolnum": 1}])");
        WriteFile(content / "Lua/b.lua", "quizbolt.log('b')");
        WriteFile(content / "Lua/a.lua", "quizbolt.log('a')");
        WriteFile(content / "UI/Quizbolt.json", R"({"components": {}})");
        Map(R"({"json/gameresources.ab": ["JSON/GameResources.json"],
                "luabundle.ab": ["Lua"],
                "ui/quizbolt.ab": {"files": ["UI/Quizbolt.json"], "dependencies": ["luabundle.ab"]}})");
    }
    void Map(const std::string& text) { WriteFile(map, text); }
    // Clearing the error first keeps a message from an earlier call from satisfying a later check.
    // No signing key or release number is set here, so the tests built on this helper see the
    // defaults.
    bool Pack(const fs::path& out, const std::string& platform = "Win") {
        error.clear();
        pack::Options options;
        options.contentDir = content.str();
        options.bundleMap = map.string();
        options.outDir = out.string();
        options.platform = platform;
        return pack::Pack(options, error);
    }

    TempDir content;
    TempDir work;
    // Has to stay below work, because members are initialized in the order of declaration and this
    // path is built from it.
    fs::path map = work / "map.json";
    std::string error;
};

// Keys are paths relative to root with forward slashes, and folders themselves are left out. Two
// results are equal only when both the names and all the bytes agree.
std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = ReadFile(e.path());
    return out;
}

// Gives the hex form that the version file and the manifest's bundle hashes are compared with.
std::string Md5(const std::string& bytes) {
    return helpers::HexDigest(helpers::DigestKind::MD5, bytes.data(), bytes.size());
}

TEST_F(PackTest, WritesBundlesManifestVersionFileAndPackage) {
    ASSERT_TRUE(Pack(work / "out", "Android")) << error;
    auto files = Files(work / "out");
    std::vector<std::string> names;
    for (auto& [name, bytes] : files) names.push_back(name);
    // The map sorts by byte value, so capitals come before small letters. The manifest takes the
    // platform's name, here Android.
    EXPECT_EQ(names, (std::vector<std::string>{"Android", "AssetsResources", "Res.zip", "json/gameresources.ab",
                                               "luabundle.ab", "release.json", "release.json.sig", "ui/quizbolt.ab",
                                               "versionfile"}));
    EXPECT_EQ(files["AssetsResources"], files["Android"]);  // the debug panel's name for the manifest

    // One line for each content bundle, as name, bar and digest, in name order and with a newline
    // after the last one too. The manifest, Res.zip and the release files have no line.
    EXPECT_EQ(files["versionfile"], "json/gameresources.ab|" + Md5(files["json/gameresources.ab"]) + "\n" +
                                        "luabundle.ab|" + Md5(files["luabundle.ab"]) + "\n" +
                                        "ui/quizbolt.ab|" + Md5(files["ui/quizbolt.ab"]) + "\n");

    // The manifest is stored inside a bundle of its own, so it is opened in two steps: first the
    // bundle, then the manifest in it.
    auto manifestBundle = engine::AssetBundle::LoadFromFile((work / "out/Android").string());
    ASSERT_TRUE(manifestBundle);
    auto manifest = engine::AssetBundleManifest::FromBundle(*manifestBundle);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles().size(), 3u);
    // The hash covers the bundle file's bytes as written, so it equals the digest in the version
    // file.
    EXPECT_EQ(manifest->GetAssetBundleHash("luabundle.ab"), Md5(files["luabundle.ab"]));
    EXPECT_EQ(manifest->GetDirectDependencies("ui/quizbolt.ab"), std::vector<std::string>{"luabundle.ab"});

    auto lua = engine::AssetBundle::LoadFromFile((work / "out/luabundle.ab").string());
    ASSERT_TRUE(lua);
    EXPECT_EQ(lua->LoadText("a"), "quizbolt.log('a')");  // a folder brings every file below it
    EXPECT_EQ(lua->LoadText("b"), "quizbolt.log('b')");

    // Res.zip opens with the same loader as a bundle. Its entries are found by full output name
    // and must match the loose files byte for byte.
    auto package = engine::AssetBundle::LoadFromFile((work / "out/Res.zip").string());
    ASSERT_TRUE(package);
    for (const char* name : {"Android", "versionfile", "json/gameresources.ab", "luabundle.ab", "ui/quizbolt.ab"})
        EXPECT_EQ(package->LoadText(name), files[name]) << name;
}

// The index vouches for every other file written, and only the development key's signature
// opens it when no key was given.
TEST_F(PackTest, TheReleaseIndexListsEveryFileAndIsSigned) {
    ASSERT_TRUE(Pack(work / "out")) << error;
    auto files = Files(work / "out");
    content::ReleaseIndex index;
    ASSERT_TRUE(content::VerifyRelease(files["release.json"], files["release.json.sig"], testing_support::DevPublicKey(), index, error))
        << error;
    // No release number was given to Pack, so 1 is the default.
    EXPECT_EQ(index.release, 1);
    EXPECT_EQ(index.platform, "Win");
    // The index cannot vouch for itself or for its own signature, so both are taken out before the
    // comparison.
    files.erase("release.json");
    files.erase("release.json.sig");
    // Equal counts here, together with finding each name below, mean that the index lists exactly
    // the written files and no extra one.
    ASSERT_EQ(index.files.size(), files.size());
    for (auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const content::ReleaseFile* listed = index.Find(name);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->size, bytes.size());
        EXPECT_EQ(listed->sha256, helpers::HexDigest(helpers::DigestKind::SHA256, bytes.data(), bytes.size()));
    }
    EXPECT_EQ(ReadFile(work / "out/release.json.sig").size(), 129u);
}

TEST_F(PackTest, SameInputGivesTheSameBytes) {
    ASSERT_TRUE(Pack(work / "one")) << error;
    // Newer file times must not show in the output.
    fs::last_write_time(content / "Lua/a.lua", fs::file_time_type::clock::now() + std::chrono::hours(3));
    ASSERT_TRUE(Pack(work / "two")) << error;
    EXPECT_EQ(Files(work / "one"), Files(work / "two"));

    // A changed script must change the bundle that holds it and leave an unrelated bundle's bytes
    // as they were.
    WriteFile(content / "Lua/a.lua", "quizbolt.log('changed')");
    ASSERT_TRUE(Pack(work / "three")) << error;
    auto one = Files(work / "one"), three = Files(work / "three");
    EXPECT_NE(one["luabundle.ab"], three["luabundle.ab"]);
    EXPECT_EQ(one["json/gameresources.ab"], three["json/gameresources.ab"]);
}

// The error is only a fragment to be found in the reason, so the surrounding wording may vary.
struct BadMap {
    const char* map;
    const char* error;
};

TEST_F(PackTest, BadMapsAreRefusedWithAReason) {
    const BadMap cases[] = {
        {"{ not json", "is not a JSON object"},
        {"[]", "is not a JSON object"},
        {"{}", "the bundle map names no bundles"},
        {R"({"../x.ab": ["Lua"]})", "bundle name \"../x.ab\""},
        {R"({"/abs.ab": ["Lua"]})", "bundle name \"/abs.ab\""},
        {R"({"Upper.ab": ["Lua"]})", "bundle name \"Upper.ab\""},
        {R"({"noext": ["Lua"]})", "bundle name \"noext\""},
        {R"({"a.ab": ["../outside.txt"]})", "content path \"../outside.txt\" leaves the content folder"},
        {R"({"a.ab": ["Missing.json"]})", "content path \"Missing.json\" not found"},
        {R"({"a.ab": "Lua"})", "bundle \"a.ab\" needs a list of content paths"},
        {R"({"a.ab": {"files": ["Lua"], "dependencies": ["b.ab"]}})", "depends on \"b.ab\""},
        {R"({"allscene.ab": ["JSON/GameResources.json", "Scenes/NotAScene.json"]})",
         "bundle \"allscene.ab\": the scene Scenes/NotAScene.json is not a scene file"},
    };
    // This file exists and is valid JSON, so the refusal has to come from its shape, a list where
    // an object is needed, and not from a missing path.
    WriteFile(content / "Scenes/NotAScene.json", R"([{"name": "a list, not a scene"}])");
    for (const BadMap& c : cases) {
        SCOPED_TRACE(c.map);
        Map(c.map);
        EXPECT_FALSE(Pack(work / "bad"));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The refused maps shared this output folder, so one look covers them all: a refusal may not
    // leave a version file behind.
    EXPECT_FALSE(fs::exists(work / "bad" / "versionfile"));
    // The last bad map is still in place, so the platform has to be refused before that map's
    // scene error is reported. The match is exact in case: win is not Win.
    for (const char* word : {"../Win", "Linux", "win"}) {
        EXPECT_FALSE(Pack(work / "bad", word));
        EXPECT_NE(error.find("must be Win, Android or IOS"), std::string::npos) << error;
    }
}

TEST_F(PackTest, ScenesMakeASceneBundleThatListsThem) {
    WriteFile(content / "Scenes/Arena.json", R"({"objects": [{"name": "ArenaRoot"}]})");
    WriteFile(content / "Levels/Cave.scene.json", R"({"objects": []})");
    // Mixes a folder, a single scene file and a plain JSON file in one bundle. The plain file may
    // be packed along but must not be listed as a scene.
    Map(R"({"allscene.ab": ["Scenes", "Levels/Cave.scene.json", "JSON/GameResources.json"]})");
    ASSERT_TRUE(Pack(work / "out")) << error;
    auto bundle = engine::AssetBundle::LoadFromFile((work / "out" / "allscene.ab").string());
    ASSERT_NE(bundle, nullptr);
    // The order is by path and not by map entry: Levels comes first although the map names Scenes
    // first.
    EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"Levels/Cave.scene.json", "Scenes/Arena.json"}));
}

// Runs the executable; its exit status and what it wrote.
int RunPack(const std::string& args, std::string& output) {
    // Error output is joined to normal output so that one string can be searched for warnings. The
    // shell reads args as written and splits it at spaces.
    std::string command = testing_support::BuildDir() + "/tools/pack/quizbolt-pack " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    output.clear();
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be extracted. A process that
    // did not exit normally gives -1, which no real exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PackTest, CommandLine) {
    std::string out;
    EXPECT_EQ(RunPack("--help", out), 0);
    EXPECT_NE(out.find("usage: quizbolt-pack CONTENT_DIR BUNDLE_MAP OUT_DIR"), std::string::npos);
    EXPECT_NE(out.find("The bundle map is a JSON object"), std::string::npos);

    // Status 2 means that the command line itself is wrong, here a missing OUT_DIR and then an
    // unknown option. Status 1 means that the arguments could be read but the work failed.
    EXPECT_EQ(RunPack(content.str() + " " + map.string(), out), 2);
    EXPECT_EQ(RunPack("--frobnicate", out), 2);
    EXPECT_EQ(RunPack(content.str() + " " + (work / "none.json").string() + " " + (work / "o").string(), out), 1);
    EXPECT_NE(out.find("quizbolt-pack: error: cannot read the bundle map"), std::string::npos) << out;

    EXPECT_EQ(RunPack(content.str() + " " + map.string() + " " + (work / "cli").string() + " --platform IOS", out), 0)
        << out;
    EXPECT_TRUE(fs::exists(work / "cli" / "IOS"));
    // Packing without a key succeeds with status 0, so this warning is the sign that no key of
    // one's own was used.
    EXPECT_NE(out.find("warning: no --sign-key"), std::string::npos) << out;
}

// A key pair of one's own signs a numbered release that only its public half opens.
TEST_F(PackTest, KeygenAndSignKeySignAReleaseOfTheirOwn) {
    std::string out;
    const fs::path keys = work / "keys";
    fs::create_directories(keys);
    ASSERT_EQ(RunPack("keygen " + keys.string(), out), 0) << out;
    // The mask leaves just the read, write and execute bits; the private key must be open to its
    // owner and to nobody else.
    EXPECT_EQ(fs::status(keys / "release.key").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RunPack("keygen " + keys.string(), out), 1) << "an existing key is never replaced";
    const std::string args = content.str() + " " + map.string() + " " + (work / "own").string();
    ASSERT_EQ(RunPack(args + " --release 7 --sign-key " + (keys / "release.key").string(), out), 0) << out;
    // With a key given, the warning about a missing one must be gone.
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;

    const std::string index = ReadFile(work / "own/release.json"), sig = ReadFile(work / "own/release.json.sig");
    std::string own;
    // The key file holds text, which has to be parsed into the form VerifyRelease takes.
    ASSERT_TRUE(content::ParsePublicKey(ReadFile(keys / "release.pub"), own, error)) << error;
    content::ReleaseIndex parsed;
    ASSERT_TRUE(content::VerifyRelease(index, sig, own, parsed, error)) << error;
    EXPECT_EQ(parsed.release, 7);
    // The same index and signature must fail under the development key, which shows that the given
    // key did the signing.
    EXPECT_FALSE(content::VerifyRelease(index, sig, testing_support::DevPublicKey(), parsed, error));

    // A negative number, a word and a missing value are all mistakes in the command line, hence 2.
    for (const char* bad : {" --release -1", " --release x", " --release"}) EXPECT_EQ(RunPack(args + bad, out), 2) << bad;
    // The public half is a readable file but no signing key. The command line is well formed, so
    // the status is 1.
    EXPECT_EQ(RunPack(args + " --sign-key " + (keys / "release.pub").string(), out), 1) << out;
}

TEST(ShippedContent, DefaultMapPacksTheBuiltInResources) {
    // The UI package is another team's content; when it is not in the tree yet it is left out.
    std::string resources = testing_support::SourceResources();
    auto map = nlohmann::json::parse(ReadFile(fs::path(resources) / "../tools/pack/bundlemap.json"));
    if (!fs::exists(fs::path(resources) / "UI")) map.erase("ui/quizbolt.ab");
    TempDir work;
    // The edited map goes to a temporary folder, so the one in the source tree stays untouched.
    WriteFile(work / "map.json", map.dump());
    std::string error;
    pack::Options options;
    options.contentDir = resources;
    options.bundleMap = (work / "map.json").string();
    options.outDir = (work / "Win").string();
    ASSERT_TRUE(pack::Pack(options, error)) << error;
    for (const char* bundle : {"json/gameresources.ab", "json/luahotfixconfig.ab", "luabundle.ab"})
        EXPECT_TRUE(fs::exists(work / "Win" / bundle)) << bundle;
}

}  // namespace
