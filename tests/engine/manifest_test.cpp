/*
 * Tests AssetBundleManifest, which maps bundle names to a hash and a list of dependencies.
 * Manifests are built with Add, written with ToJson and read back with Parse, or with FromBundle
 * out of a zip made in memory. The tests cover the walk over dependencies, stable output, the
 * reasons logged for refused input and the limits on list lengths. Failures show up both as an
 * empty result and as a log line, which the fixture's capture lets each test look for.
 */
#include <gtest/gtest.h>

#include "engine/bundle.h"
#include "engine/content_limits.h"
#include "engine/log.h"
#include "support/zip_writer.h"

using engine::AssetBundle;
using engine::AssetBundleManifest;

namespace {

// One hash is in lower case and one in upper case; both are accepted, and the upper-case one is
// read back unchanged.
const std::string kHashA = "0123456789abcdef0123456789abcdef";
const std::string kHashB = "FEDCBA9876543210FEDCBA9876543210";

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    engine::LogCapture log_;
};

// a -> b, c; b -> d; c -> d, a (back to the start); d -> b (a cycle below); e unknown to all.
AssetBundleManifest Graph() {
    // missing.ab is named as a dependency but never added, so it has no entry of its own.
    AssetBundleManifest m;
    m.Add("a.ab", kHashA, {"b.ab", "c.ab"});
    m.Add("b.ab", kHashB, {"d.ab"});
    m.Add("c.ab", kHashA, {"d.ab", "a.ab"});
    m.Add("d.ab", kHashB, {"b.ab", "missing.ab"});
    return m;
}

// The walk goes level by level. For c.ab the direct names d.ab and a.ab come first, then b.ab and
// missing.ab from d.ab; a.ab adds nothing, since b.ab is already listed and c.ab is the start,
// which is never part of its own result. A name without an entry is listed but leads no further.
TEST_F(ManifestTest, TransitiveDependenciesNearestFirstEachOnceCyclesCut) {
    AssetBundleManifest m = Graph();
    struct Case {
        const char* bundle;
        std::vector<std::string> all;
    };
    for (const Case& c : {Case{"a.ab", {"b.ab", "c.ab", "d.ab", "missing.ab"}},
                          Case{"b.ab", {"d.ab", "missing.ab"}},
                          Case{"c.ab", {"d.ab", "a.ab", "b.ab", "missing.ab"}},
                          Case{"d.ab", {"b.ab", "missing.ab"}}, Case{"unknown.ab", {}}}) {
        EXPECT_EQ(m.GetAllDependencies(c.bundle), c.all) << c.bundle;
    }
    // The direct list keeps the order given to Add and is not followed further.
    EXPECT_EQ(m.GetDirectDependencies("c.ab"), (std::vector<std::string>{"d.ab", "a.ab"}));
    EXPECT_TRUE(m.GetDirectDependencies("unknown.ab").empty());
}

TEST_F(ManifestTest, WrittenJsonReadsBackAndIsDeterministic) {
    AssetBundleManifest m = Graph();
    std::string json = m.ToJson();
    auto back = AssetBundleManifest::Parse(json, "test");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), json);
    // Bundle names come back sorted, and missing.ab is absent because only added bundles count.
    EXPECT_EQ(back->GetAllAssetBundles(), (std::vector<std::string>{"a.ab", "b.ab", "c.ab", "d.ab"}));
    EXPECT_EQ(back->GetAssetBundleHash("b.ab"), kHashB);
    EXPECT_EQ(back->GetAssetBundleHash("unknown.ab"), "");
    EXPECT_EQ(back->GetAllDependencies("a.ab"), m.GetAllDependencies("a.ab"));

    // Insertion order does not change the bytes.
    AssetBundleManifest reversed;
    // Only the order of the Add calls differs; each dependency list keeps its own order, which
    // carries meaning for the walk.
    reversed.Add("d.ab", kHashB, {"b.ab", "missing.ab"});
    reversed.Add("c.ab", kHashA, {"d.ab", "a.ab"});
    reversed.Add("b.ab", kHashB, {"d.ab"});
    reversed.Add("a.ab", kHashA, {"b.ab", "c.ab"});
    EXPECT_EQ(reversed.ToJson(), json);
}

TEST_F(ManifestTest, AddRejectsABadHash) {
    AssetBundleManifest m;
    EXPECT_FALSE(m.Add("x.ab", "1234", {}));
    // This one has the right length of 32, but g is not a hexadecimal digit.
    EXPECT_FALSE(m.Add("x.ab", std::string(31, 'a') + "g", {}));
    // A refused Add leaves no entry behind.
    EXPECT_TRUE(m.GetAllAssetBundles().empty());
    EXPECT_TRUE(log_.Contains("bundle manifest: hash \"1234\" of x.ab is not 32 hexadecimal digits"));
}

TEST_F(ManifestTest, BadManifestTextIsEmptyWithALine) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The cases go from the outside in: the text itself, the "bundles" object, the hash of an
    // entry and then its dependencies. The first entry case has valid dependencies, so only the
    // lack of a hash can refuse it.
    for (const Case& c : {
             Case{"{\"bundles\": {", "not JSON"},
             Case{"[]", "no \"bundles\" object"},
             Case{"{\"bundles\": []}", "no \"bundles\" object"},
             Case{"{\"bundles\": {\"a.ab\": {\"dependencies\": []}}}", "bundle \"a.ab\" has no hash of 32 hexadecimal digits"},
             Case{"{\"bundles\": {\"a.ab\": {\"hash\": \"xyz\"}}}", "bundle \"a.ab\" has no hash of 32 hexadecimal digits"},
             Case{"{\"bundles\": {\"a.ab\": {\"hash\": \"0123456789abcdef0123456789abcdef\", \"dependencies\": [1]}}}",
                  "bundle \"a.ab\" has dependencies that are not a list of names"},
         }) {
        // Without this a line from an earlier case could satisfy the check.
        log_.Clear();
        EXPECT_FALSE(AssetBundleManifest::Parse(c.json, "Win")) << c.json;
        EXPECT_TRUE(log_.Contains(std::string("bundle manifest Win cannot be read: ") + c.reason)) << c.json;
    }
    // Leaving out "dependencies" is allowed and means none, unlike a missing hash.
    auto noDeps = AssetBundleManifest::Parse("{\"bundles\": {\"a.ab\": {\"hash\": \"" + kHashA + "\"}}}", "Win");
    ASSERT_TRUE(noDeps);
    EXPECT_TRUE(noDeps->GetAllDependencies("a.ab").empty());
}

TEST_F(ManifestTest, ReadFromThePlatformBundle) {
    std::string json = Graph().ToJson();
    auto bytes = testing_support::MakeZip({{"AssetBundleManifest", json}});
    auto bundle = AssetBundle::LoadFromMemory(bytes, "Win");
    ASSERT_TRUE(bundle);
    auto m = AssetBundleManifest::FromBundle(*bundle);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAssetBundleHash("a.ab"), kHashA);
    // The same text read again is not parsed again.
    EXPECT_EQ(AssetBundleManifest::FromBundle(*bundle), m);
    // The manifest is a copy: releasing the bundle keeps it.
    bundle->Unload(false);
    EXPECT_EQ(m->GetAllDependencies("b.ab"), (std::vector<std::string>{"d.ab", "missing.ab"}));

    // The name given to LoadFromMemory is the one the log lines use for the bundle.
    auto other = AssetBundle::LoadFromMemory(testing_support::MakeZip({{"a.txt", "a"}}), "Android");
    ASSERT_TRUE(other);
    EXPECT_FALSE(AssetBundleManifest::FromBundle(*other));
    EXPECT_TRUE(log_.Contains("bundle Android holds no asset \"AssetBundleManifest\""));

    // The entry is found under the name with .json as well: the complaint is about its text, not
    // about a missing asset.
    auto broken = AssetBundle::LoadFromMemory(testing_support::MakeZip({{"AssetBundleManifest.json", "{"}}), "IOS");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(AssetBundleManifest::FromBundle(*broken));
    EXPECT_TRUE(log_.Contains("bundle manifest IOS cannot be read: not JSON"));
}

// Each name is a bundle a load reads first: a hostile manifest cannot make every load read
// thousands of them.
TEST_F(ManifestTest, DependencyListsAreBounded) {
    // Builds a manifest in which every bundle lists the same names. Add and ToJson let overlong
    // lists through, so it is Parse that refuses them.
    auto text = [](int bundles, int deps) {
        AssetBundleManifest m;
        std::vector<std::string> names;
        for (int i = 0; i < deps; ++i) names.push_back("d" + std::to_string(i) + ".ab");
        for (int b = 0; b < bundles; ++b) m.Add("b" + std::to_string(b) + ".ab", kHashA, names);
        return m.ToJson();
    };
    const int perBundle = engine::limits::kBundleDependencies;
    // With the limits named in the messages this is 262144 / 1024 = 256 bundles with full lists;
    // one more makes 263168 and goes over the total. The total counts every mention, as the
    // distinct names stay at 1024.
    const int bundlesAtTotal = engine::limits::kManifestDependencies / perBundle;
    struct Case {
        int bundles, deps;
        const char* reason;  // empty when accepted
    };
    for (const Case& c : {Case{1, perBundle, ""}, Case{1, perBundle + 1, "bundle \"b0.ab\" lists more than 1024 dependencies"},
                          Case{bundlesAtTotal, perBundle, ""},
                          Case{bundlesAtTotal + 1, perBundle, "more than 262144 dependencies in all"}}) {
        log_.Clear();
        auto m = AssetBundleManifest::Parse(text(c.bundles, c.deps), "Win");
        // An empty reason marks a case that must be accepted, so both sides are true together or
        // false together.
        EXPECT_EQ(m != nullptr, *c.reason == 0) << c.bundles << " x " << c.deps;
        if (*c.reason) {
            EXPECT_TRUE(log_.Contains(std::string("bundle manifest Win cannot be read: ") + c.reason));
        } else if (m) {
            EXPECT_EQ(m->GetDirectDependencies("b0.ab").size(), static_cast<std::size_t>(c.deps));
        }
    }
}

}  // namespace
