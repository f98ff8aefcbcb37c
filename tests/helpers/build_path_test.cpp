/*
 * Checks the folders and addresses that BuildPath derives from the current platform, the two data
 * paths and the remote bases. The fixture sets these process-wide values, the table test goes
 * through the platforms, and a further test changes the remote base by config text and then by
 * launch option. Since the state is static, the platform must be set before a folder is asked for.
 */
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/launch_options.h"
#include "frame/util.h"
#include "helpers/build_path.h"

namespace {

using helpers::BuildPath;
using engine::Application;
using engine::RuntimePlatform;

// A platform with the strings expected for it. The manifest name and the main manifest are
// separate columns because they can differ, as "Win" and "Windows" do.
struct PlatformCase {
    RuntimePlatform platform;
    const char* resource;
    const char* www;
    const char* stream;
    const char* net;
    const char* manifestName;
    const char* mainManifest;  // nullptr: none
};

class BuildPathTest : public ::testing::TestWithParam<PlatformCase> {
protected:
    // Short made-up roots keep the expected strings readable. The three bases differ, so a result
    // shows which one was picked; setting them here also undoes what an earlier test applied.
    BuildPathTest() {
        Application::SetPersistentDataPath("/p");
        Application::SetStreamingAssetsPath("/s");
        helpers::BuildPath::remoteBases() = {"http://10.0.0.5:8642", "https://cdn.example/prod", "http://127.0.0.1:8642"};
    }
    // The platform is static and would otherwise leak into later tests.
    ~BuildPathTest() override { Application::SetPlatform(RuntimePlatform::Desktop); }
    engine::World world_;
};

TEST_P(BuildPathTest, FoldersOfThePlatform) {
    const PlatformCase& c = GetParam();
    Application::SetPlatform(c.platform);
    const helpers::BuildPath& b = helpers::BuildPath::_Instance();
    EXPECT_EQ(b.ResourceFolder(), c.resource);
    EXPECT_EQ(b.WWWResourceFolder(), c.www);
    EXPECT_EQ(b.FileStreamFolder(), c.stream);
    EXPECT_EQ(b.FileNetFolder(), c.net);
    EXPECT_EQ(b.ManifestName(), c.manifestName);
    EXPECT_EQ(frame::Util::GetPlatformString(), c.manifestName);
    EXPECT_EQ(frame::Util::GetPlatform(), c.platform);
    // An empty optional is the expected answer for a platform without a main manifest, which the
    // table marks with nullptr.
    auto main = helpers::PlatformManifest::GetMainManifest(c.platform);
    if (c.mainManifest) EXPECT_EQ(main, std::optional<std::string>(c.mainManifest));
    else EXPECT_FALSE(main.has_value());
}

constexpr const char* kWin = "/p/AssetsResources/Win/";

INSTANTIATE_TEST_SUITE_P(
    Platforms, BuildPathTest,
    ::testing::Values(
        PlatformCase{RuntimePlatform::IPhone, "/p/AssetsResources/IOS/", "/p/AssetsResources/IOS/",
                     "/s/AssetsResources/IOS/", "https://cdn.example/prod/AssetsResources/IOS/", "IOS", "IOS"},
        PlatformCase{RuntimePlatform::Android, "/p/AssetsResources/Android/", "file:///p/AssetsResources/Android/",
                     "/s/AssetsResources/Android/", "http://10.0.0.5:8642/AssetsResources/Android/", "Android",
                     "Android"},
        PlatformCase{RuntimePlatform::WindowsPlayer, kWin, kWin, "file:///s/AssetsResources/Win/",
                     "http://10.0.0.5:8642/AssetsResources/Win/", "Win", "Windows"},
        PlatformCase{RuntimePlatform::OSXEditor, kWin, kWin, "file:///s/AssetsResources/Win/",
                     "http://10.0.0.5:8642/AssetsResources/Win/", "Win", "OSX"},
        PlatformCase{RuntimePlatform::Desktop, kWin, kWin, "file:///s/AssetsResources/Win/",
                     "http://127.0.0.1:8642/AssetsResources/Win/", "Win", nullptr},
        PlatformCase{RuntimePlatform::WebGLPlayer, kWin, kWin, "file:///s/AssetsResources/Win/",
                     "http://127.0.0.1:8642/AssetsResources/Win/", "Win", nullptr},
        // A platform value newer than the table.
        PlatformCase{static_cast<RuntimePlatform>(42), kWin, kWin, "file:///s/AssetsResources/Win/",
                     "http://127.0.0.1:8642/AssetsResources/Win/", "Win", nullptr}));

TEST_F(BuildPathTest, RemoteBaseFromConfigAndCommandLine) {
    Application::SetPlatform(RuntimePlatform::Desktop);
    // One bad value does not fail the config: "lan" keeps its old base and "loopback" is taken,
    // without its closing slash, so the joined address has no double one.
    EXPECT_TRUE(helpers::BuildPath::remoteBases().ApplyConfig(R"({"loopback": "http://127.0.0.1:9000/", "lan": 5})", "cfg"));
    EXPECT_EQ(helpers::BuildPath::_Instance().FileNetFolder(), "http://127.0.0.1:9000/AssetsResources/Win/");
    EXPECT_EQ(helpers::BuildPath::remoteBases().lan, "http://10.0.0.5:8642");  // a value of the wrong type is ignored

    // Text that is not a JSON object is refused as a whole, and the base applied before stays.
    EXPECT_FALSE(helpers::BuildPath::remoteBases().ApplyConfig("[1, 2]", "cfg"));
    EXPECT_FALSE(helpers::BuildPath::remoteBases().ApplyConfig("{oops", "cfg"));
    EXPECT_EQ(helpers::BuildPath::remoteBases().loopback, "http://127.0.0.1:9000");

    // The launch option wins over the base of whichever platform is set, but the platform still
    // chooses the last folder, here Win and then IOS.
    engine::LaunchOptions::Current().remoteBase = "http://localhost:7000/";
    EXPECT_EQ(helpers::BuildPath::_Instance().FileNetFolder(), "http://localhost:7000/AssetsResources/Win/");
    Application::SetPlatform(RuntimePlatform::IPhone);
    EXPECT_EQ(helpers::BuildPath::_Instance().FileNetFolder(), "http://localhost:7000/AssetsResources/IOS/");
}

TEST(UtilPlatform, VersionIsTheApplications) { EXPECT_EQ(frame::Util::Version(), Application::version()); }

}  // namespace
