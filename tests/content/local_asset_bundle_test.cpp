/*
 * Exercises asset bundle loading against real files. A test writes a manifest and bundles into the
 * resource folder, starts a load and steps the engine until the callback has delivered a bundle
 * and a name. The outcome is then read from that answer, the cache keyed by short name, the
 * manifest the loader keeps, and the log. The order of loads within a test matters, because a
 * cached bundle or a loaded manifest is reused. Later tests cover the coroutine helpers that
 * instantiate assets, the versioned cache on disk, and the table of names and hashes read from a
 * manifest.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "content/local_asset_bundle.h"
#include "content/manifest_info.h"
#include "content_fixture.h"
#include "engine/application.h"
#include "engine/web.h"
#include "support/http_server.h"

namespace {

using content::BundlePtr;
using content::LocalAssetBundle;
using content_testing::ContentTest;

TEST(ShortName, CutsExtensionThenFolders) {
    // "a.b/c" pins the order of the two cuts: cutting at the dot first leaves "a", with no folder
    // left to strip. Stripping folders first would give "c".
    const std::pair<const char*, const char*> cases[] = {
        {"json/gameresources.ab", "gameresources"}, {"a.b/c", "a"}, {"luabundle.ab", "luabundle"},
        {"ui/quizbolt", "quizbolt"}, {"plain", "plain"}};
    for (auto [name, shortName] : cases) EXPECT_EQ(content::ShortName(name), shortName) << name;
}

class LocalAssetBundleTest : public ContentTest {
protected:
    struct Answer {
        BundlePtr bundle;
        std::string name;
    };
    // The base fixture is constructed before this initializer runs, so its engine harness already
    // exists when Instance() needs a node to live on.
    LocalAssetBundle* loader = LocalAssetBundle::Instance();

    // Loads one bundle and waits for its answer.
    Answer Load(const std::string& name) {
        // A null bundle is a valid answer, so the optional is what tells "not answered yet" from
        // "answered empty".
        std::optional<Answer> answer;
        // With false as the last argument the bundle is released after the callback. Callers of
        // Load can test the pointer and the name, but IsEmpty sees the bundle as empty.
        loader->LoadLocalAssetBundle(name, [&](BundlePtr b, std::string n) { answer = Answer{b, n}; }, false);
        StepUntil([&] { return answer.has_value(); });
        // If the wait ends without a callback, the caller gets a null bundle and an empty name.
        return answer.value_or(Answer{});
    }
};

TEST_F(LocalAssetBundleTest, InstanceLivesOnAssetBundleMgr) {
    EXPECT_EQ(loader->gameObject()->name(), "AssetBundleMgr");
    // The loader logs this when the node is missing and has to be created, so it shows that
    // Instance() made the node itself.
    EXPECT_TRUE(h.log().Contains("AssetBundleMgr 节点为空，新建一个名称为AssetBundleMgr的节点在根节点"));
    EXPECT_EQ(LocalAssetBundle::Instance(), loader);
}

TEST_F(LocalAssetBundleTest, CachedShortNameAnswersBeforeTheCallReturns) {
    WriteBundle("other/gameresources.ab", {{"gameresources.json", "[]"}});
    // The file lies in "other/" while the request below names "json/". The two share just the
    // short name, so a hit shows that folders play no part in the lookup.
    LocalAssetBundle::AddAssetBundle("gameresources", engine::AssetBundle::LoadFromFile(RF() + "other/gameresources.ab"));
    std::string answered;
    loader->LoadLocalAssetBundle("json/gameresources.ab", [&](BundlePtr b, std::string n) {
        ASSERT_TRUE(b);
        answered = n;
    }, false);
    // No frame is stepped before this check, so the callback must have run inside the call. A
    // failed ASSERT in the lambda leaves the lambda alone; answered then stays empty and fails
    // here as well.
    EXPECT_EQ(answered, "gameresources");
    EXPECT_FALSE(loader->m_AllManifest);  // no manifest was asked for
}

TEST_F(LocalAssetBundleTest, LoadsWithDependenciesAndCachesByShortName) {
    // missing.ab is a listed dependency without a file. It still counts towards the two in the
    // log, and its failure is logged as an error while the main bundle loads.
    WriteManifest({{"ui/quizbolt.ab", {"fonts.ab", "missing.ab"}}, {"fonts.ab", {}}});
    WriteBundle("ui/quizbolt.ab", {{"UI/Quizbolt.json", "{}"}});
    WriteBundle("fonts.ab", {{"font.txt", "f"}});
    Answer a = Load("UI/Quizbolt.ab");  // the file is found in lower case; the short name keeps the case
    ASSERT_TRUE(a.bundle);
    EXPECT_EQ(a.name, "Quizbolt");
    EXPECT_TRUE(a.bundle->released());  // _catch false releases it after the callback
    EXPECT_TRUE(h.log().Contains("依赖资源的数目：2"));
    bool missingLogged = false;
    for (auto& line : h.log().Lines())
        missingLogged |= line.type == engine::LogType::Error &&
                         line.text.ends_with(",err:" + loader->m_assetPath + "missing.ab");
    EXPECT_TRUE(missingLogged);
    EXPECT_TRUE(LocalAssetBundle::AssetBundleContainsKey("Quizbolt"));

    // The cached, released bundle answers later requests at once: callers see it as empty.
    Answer again;
    // The folder differs from the first request, yet the short name "Quizbolt" matches the cached
    // entry, so no stepping is needed.
    loader->LoadLocalAssetBundle("other/Quizbolt.ab", [&](BundlePtr b, std::string n) { again = {b, n}; }, false);
    EXPECT_TRUE(content::IsEmpty(again.bundle));
    EXPECT_EQ(again.name, "Quizbolt");
}

// The manifest came from the server: a dependency naming a file outside the resource folder is
// never read; the bundle itself still loads.
TEST_F(LocalAssetBundleTest, DependenciesOutsideTheResourceFolderAreNotRead) {
    // One name climbs out of the folder with "..", the other is an absolute path; both have to be
    // refused.
    WriteManifest({{"ui/quizbolt.ab", {"../../outside.ab", "/tmp/abs.ab"}}});
    WriteBundle("ui/quizbolt.ab", {{"UI/Quizbolt.json", "{}"}});
    Answer a = Load("ui/quizbolt.ab");
    EXPECT_TRUE(a.bundle);
    for (const char* name : {"../../outside.ab", "/tmp/abs.ab"}) {
        EXPECT_TRUE(h.log().Contains(std::string("dependency refused, it would be saved outside the resource folder: ") +
                                     name))
            << name;
        // An attempted read of an absent file logs a line ending in ",err:" and the path, as with
        // missing.ab above. No such line means no read was tried.
        for (auto& line : h.log().Lines()) EXPECT_FALSE(line.text.ends_with(std::string(",err:") + loader->m_assetPath + name));
    }
}

TEST_F(LocalAssetBundleTest, ManifestIsLoadedOnceAndKept) {
    WriteManifest({{"a.ab", {}}, {"b.ab", {}}});
    WriteBundle("a.ab", {{"a.txt", "a"}});
    WriteBundle("b.ab", {{"b.txt", "b"}});
    ASSERT_TRUE(Load("a.ab").bundle);
    auto manifest = loader->m_AllManifest;
    ASSERT_TRUE(manifest);
    // With the manifest file gone, the second load can succeed only from the manifest kept by the
    // first.
    std::filesystem::remove(RF() + "Win");
    ASSERT_TRUE(Load("b.ab").bundle);
    EXPECT_EQ(loader->m_AllManifest, manifest);
}

TEST_F(LocalAssetBundleTest, BadInputAnswersEmpty) {
    // No manifest: the short name comes back.
    Answer none = Load("json/gameresources.ab");
    EXPECT_FALSE(none.bundle);
    EXPECT_EQ(none.name, "gameresources");
    EXPECT_TRUE(h.log().Contains("Manifest == null:json/gameresources.ab"));

    // A manifest that does not parse counts as none.
    WriteBundle("Win", {{"AssetBundleManifest.json", "{ not json"}});
    EXPECT_FALSE(Load("a.ab").bundle);
    EXPECT_TRUE(h.log().Contains("Manifest == null:a.ab"));

    // A missing bundle, and a bundle file that is not a zip: the full lower-case name.
    std::filesystem::remove(RF() + "Win");
    WriteManifest({{"json/broken.ab", {}}});
    testing_support::WriteFile(RF() + "json/broken.ab", "this is not a zip archive");
    // The name in the answer depends on the failure. Without a manifest it is the short name,
    // "gameresources"; with one, it is the whole path in lower case, "json/missing.ab".
    Answer missing = Load("JSON/Missing.ab");
    EXPECT_FALSE(missing.bundle);
    EXPECT_EQ(missing.name, "json/missing.ab");
    Answer broken = Load("json/broken.ab");
    EXPECT_FALSE(broken.bundle);
    EXPECT_EQ(broken.name, "json/broken.ab");
    // A failed load leaves nothing in the cache, so a later request does not hit a bad entry.
    EXPECT_FALSE(LocalAssetBundle::AssetBundleContainsKey("broken"));
}

TEST_F(LocalAssetBundleTest, ListLoaderCallsOncePerRecordThenTheEndSignal) {
    WriteManifest({{"a.ab", {}}, {"c.ab", {}}});
    WriteBundle("a.ab", {{"a.txt", "a"}});
    WriteBundle("c.ab", {{"c.txt", "c"}});
    std::vector<std::pair<int, bool>> calls;  // index, bundle present
    // b.ab is neither in the manifest nor on disk. Its record is answered with a null bundle and
    // the list goes on to index 2. The end signal is also null, so the index tells them apart: it
    // equals the list size, 3.
    loader->LoadLocalAssetBundleList({{"a.ab"}, {"b.ab"}, {"c.ab"}}, [&](BundlePtr b, int i) {
        calls.emplace_back(i, b != nullptr);
    });
    StepUntil([&] { return calls.size() == 4; });
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}, {3, false}}));
}

TEST_F(LocalAssetBundleTest, EmptyListEndsAtOnce) {
    std::vector<int> calls;
    // With an empty list, index 0 already equals the size, so the end signal comes during the
    // call, with index 0.
    loader->m_gameResList = {};
    EXPECT_TRUE(loader->LoadListRecursion(0, [&](BundlePtr b, int i) {
        EXPECT_FALSE(b);
        calls.push_back(i);
    }));
    EXPECT_EQ(calls, std::vector<int>{0});
}

TEST_F(LocalAssetBundleTest, DownloadHelperInstantiatesTheMainAsset) {
    WriteBundle("effects.ab", {{"Spark.json", R"({"name": "Spark"})"}});
    // No asset name is given, so the main asset is used. The copy in the scene is named
    // "Spark(Clone)".
    loader->StartCoroutine(loader->NoCacheingDownloadAsset(RF() + "effects.ab", ""));
    StepUntil([] { return engine::GameObject::Find("Spark(Clone)") != nullptr; });

    loader->StartCoroutine(loader->NoCacheingDownloadAsset(RF() + "nothing.ab", ""));
    StepUntil([&] { return h.log().ContainsPrefix("WWW download had an error:"); });
}

TEST_F(LocalAssetBundleTest, CachingHelpersGoThroughTheVersionedCache) {
    // "Other" is requested by name, while LoadAssetAsync takes no name and brings up "myObject";
    // the bundle needs both.
    WriteBundle("scene.ab", {{"Other.json", R"({"name": "Other"})"}, {"myObject.json", R"({"name": "myObject"})"}});
    // The cache's file work runs on its worker, in real time.
    loader->StartCoroutine(loader->CacheingDownloadAsset(RF() + "scene.ab", "Other", 3));
    ASSERT_TRUE(h.RunUntilReal([] { return engine::GameObject::Find("Other(Clone)") != nullptr; }));
    EXPECT_TRUE(engine::Caching::IsVersionCached(RF() + "scene.ab", 3));

    loader->StartCoroutine(loader->LoadAssetAsync(RF() + "scene.ab", 3));
    ASSERT_TRUE(h.RunUntilReal([] { return engine::GameObject::Find("myObject(Clone)") != nullptr; }));
}

// The versioned cache keeps its answers on disk: a second CacheingDownloadAsset of a URL and
// version asks the server nothing, also in a new world on the same data folder.
TEST(CacheingDownloadAsset, AVersionIsDownloadedOnceAlsoAcrossARestart) {
    testing_support::HttpServer server;
    // Atomic because the handler runs on the server's threads while the test thread reads the
    // count.
    std::atomic<int> hits{0};
    auto zip = testing_support::MakeZip({{"Other.json", R"({"name": "Other"})"}});
    server.routes().Get("/scene.ab", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(std::string(zip.begin(), zip.end()), "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());
    // Declared outside run so that the cached files outlive each harness; that is what makes a
    // second run a restart.
    testing_support::TempDir data;
    // One world: each load instantiates the bundle's "Other" anew.
    auto run = [&](const std::vector<int>& versions) {
        testing_support::Harness h;
        engine::Application::SetPersistentDataPath(data.str());
        LocalAssetBundle* loader = LocalAssetBundle::Instance();
        for (int version : versions) {
            loader->StartCoroutine(loader->CacheingDownloadAsset(server.Url("/scene.ab"), "Other", version));
            ASSERT_TRUE(h.RunUntilReal([] { return engine::GameObject::Find("Other(Clone)") != nullptr; }));
            // The old copy must go before the next load, or Find would see it and end the wait
            // before that load had finished.
            engine::GameObject::DestroyImmediate(engine::GameObject::Find("Other(Clone)"));
        }
    };
    run({3, 3});
    EXPECT_EQ(hits, 1);
    run({3});
    EXPECT_EQ(hits, 1) << "asked again after the restart";
    // Version 4 is downloaded (2 hits) and replaces version 3, so asking for 3 again downloads
    // once more (3 hits).
    run({4, 3});
    EXPECT_EQ(hits, 3) << "a new version replaces the old one";
}

}  // namespace

namespace {

class ManifestInfoTest : public content_testing::ContentTest {};

// url is taken by value so that it lives in the coroutine frame across the suspension. info and
// done are references: the caller must keep both alive until done is true.
engine::Routine Fetch(content::ManifestInfo& info, std::string url, bool& done) {
    co_await info.GetManifest(std::move(url));
    done = true;
}

TEST_F(ManifestInfoTest, LoadsNamesAndHashesOrStaysEmpty) {
    WriteManifest({{"a.ab", {}}, {"json/b.ab", {"a.ab"}}});
    content::ManifestInfo info;
    bool done = false;
    auto* runner = LocalAssetBundle::Instance();
    runner->StartCoroutine(Fetch(info, RF() + "Win", done));
    StepUntil([&] { return done; });
    ASSERT_TRUE(info.manifest);
    EXPECT_EQ(info.DictBundleNamesHashID,
              (std::map<std::string, std::string>{{"a.ab", std::string(32, 'a')}, {"json/b.ab", std::string(32, 'a')}}));
    EXPECT_TRUE(h.log().Contains("GetManifest manifestPath:" + RF() + "Win"));
    EXPECT_TRUE(h.log().Contains("AssetBundleManifest Count:2"));
    // The manifest rule: unknown or other hash is stale; bundles only the local side lists are not asked about.
    EXPECT_FALSE(info.IsStale("a.ab", std::string(32, 'a')));
    EXPECT_TRUE(info.IsStale("a.ab", std::string(32, 'b')));
    EXPECT_TRUE(info.IsStale("new.ab", std::string(32, 'a')));

    content::ManifestInfo missing;
    // Reset first, or the wait below would end at once on the flag left by the first fetch.
    done = false;
    runner->StartCoroutine(Fetch(missing, RF() + "Nothing", done));
    StepUntil([&] { return done; });
    EXPECT_FALSE(missing.manifest);
    EXPECT_TRUE(missing.DictBundleNamesHashID.empty());
    EXPECT_TRUE(h.log().Contains("获取AssetBundleManifest出错！"));
}

}  // namespace
