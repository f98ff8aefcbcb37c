/*
 * Drives the ABDebug panel by invoking its buttons and judges each step by the status text, the
 * log, the files in the resource folder and the requests the server saw. SetUp publishes content,
 * loads the scene and points watched at the panel's text, which Tap then compares after each click
 * while statuses collects the texts passed through. Tests of the check and the update tap
 * LoadManifest first, because both work from the manifest and bundles it leaves on disk.
 */
#include <gtest/gtest.h>

#include "content/ab_debug.h"
#include "content/register_components.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "helpers/build_path.h"
#include "hot_update_fixture.h"

namespace hot_update_testing {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// The debug scene as `quizbolt --scene ABDebug` opens it, against content packed by our own
// tool (which serves the manifest also as "AssetsResources", the panel's older layout).
class ABDebugTest : public HotUpdateTest {
protected:
    void SetUp() override {
        engine::RegisterComponents();
        content::RegisterComponents();
        // Packed before the scene loads, so the server already has a manifest and bundles when a
        // button asks for them.
        Publish(SampleContent());
        ASSERT_TRUE(h.world().scenes().LoadScene("ABDebug"));
        h.Step();
        panel = engine::GameObject::FindObjectOfType<content::ABDebug>();
        ASSERT_NE(panel, nullptr);
        // No hot update is made here, so without this RecordStatus would find no text to record
        // and Tap would have none to compare.
        watched = panel->ShowMessage;
        ASSERT_TRUE(watched);
    }
    void Publish(const std::map<std::string, std::string>& bundles) { server.Publish(bundles); }
    // Taps a button of the panel and steps until the status text says done.
    bool Tap(const std::string& button, const std::string& done) {
        engine::GameObject* b = engine::GameObject::Find("ABDebug/" + button);
        if (!b || !b->GetComponent<engine::Button>()) return false;
        b->GetComponent<engine::Button>()->onClick.Invoke();
        // The whole text must equal done, and done should differ from the text shown before the
        // click, since a leftover match could end the wait early. Gives up after kDownloadSeconds.
        return RunUntil([&] {
            RecordStatus();
            return watched->text == done;
        });
    }
    content::ABDebug* panel = nullptr;
};

TEST_F(ABDebugTest, StartsWithItsInitialStatus) {
    EXPECT_EQ(watched->text, "正在初始化......");
    for (const auto& [name, operation] : content::ABDebug::Buttons())
        EXPECT_NE(engine::GameObject::Find("ABDebug/" + name), nullptr) << name;
}

TEST_F(ABDebugTest, TheFirstRunStepDownloadsBundleByBundleThenSaysDone) {
    ASSERT_TRUE(Tap("LoadManifest", "解压完成"));
    EXPECT_EQ(ReadFile(RF() + "AssetsResources"), ReadFile(server.platformFolder() / "Win"));
    ExpectBundlesMatchServer(Names(SampleContent()));
    EXPECT_TRUE(h.log().Contains("bundleList Length:4"));
    EXPECT_TRUE(h.log().Contains("下载文件成功：luabundle.ab"));
    // One of the four sample bundles makes 25%. The text is soon replaced, so it is looked for
    // among the recorded ones.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "第一次运行，解压资源...25%\n解压不耗费流量"), statuses.end());
    // With the manifest in place the step has nothing to do.
    h.log().Clear();
    ASSERT_TRUE(Tap("LoadManifest", "不需要解压"));
    EXPECT_TRUE(h.log().Contains("文件存在 不需要删除:" + RF() + "AssetsResources"));
}

TEST_F(ABDebugTest, TheCheckListsOnlyChangedBundlesAndTheUpdateShowsItsPercentages) {
    ASSERT_TRUE(Tap("LoadManifest", "解压完成"));
    auto changed = SampleContent();
    changed["luabundle.ab"] = "lua v2";
    changed["ui/quizbolt.ab"] = "ui v2";
    Publish(changed);
    ASSERT_TRUE(Tap("CheckResources", "资源检测完成"));
    EXPECT_EQ(ReadFile(RF() + "updateFilelist.txt"), "luabundle.ab\nui/quizbolt.ab\n");
    statuses.clear();
    ASSERT_TRUE(Tap("UpdateResource", "资源更新完成"));
    std::vector<std::string> progress;
    for (const std::string& s : statuses)
        if (s.rfind("正在更新资源......", 0) == 0 && s != "正在更新资源......") progress.push_back(s);
    // Two bundles are listed, so the texts are 0/2 = 0% and 1/2 = 50%; after the second comes the
    // closing text, not a 100%.
    EXPECT_EQ(progress, (std::vector<std::string>{"正在更新资源......0%\n本次更新不耗费流量",
                                                  "正在更新资源......50%\n本次更新不耗费流量"}));
    ExpectBundlesMatchServer({"luabundle.ab", "ui/quizbolt.ab", "AssetsResources"});
    EXPECT_FALSE(fs::exists(RF() + "updateFilelist.txt"));
}

// An empty line of the update list names no bundle: nothing is asked for it, and nothing is
// said to be refused.
TEST_F(ABDebugTest, AnEmptyEntryOfTheUpdateListNamesNothing) {
    ASSERT_TRUE(Tap("LoadManifest", "解压完成"));
    WriteFile(RF() + "updateFilelist.txt", "luabundle.ab\n\n  \nui/quizbolt.ab\n");
    // LoadManifest has already fetched luabundle.ab, and the count of 1 below must not include
    // that request.
    server.ClearRequests();
    ASSERT_TRUE(Tap("UpdateResource", "资源更新完成"));
    EXPECT_TRUE(h.log().Contains("下载文件个数：4"));
    EXPECT_FALSE(h.log().ContainsPrefix("bundle name refused"));
    // An empty name joined to the base address would ask for the folder itself.
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/"), 0);
    EXPECT_EQ(server.CountRequests("/AssetsResources/Win/luabundle.ab"), 1);
}

TEST_F(ABDebugTest, ACheckWithoutALocalManifestEndsWithoutGoingOn) {
    panel->CheckResourcesClick();
    ASSERT_TRUE(RunUntil([&] { return h.log().Contains("读取资源列表失败，不存在！"); }));
    // A few more frames give a check that wrongly went on the chance to change the text.
    h.Step(5);
    EXPECT_EQ(watched->text, "正在检查资源......");
}

TEST_F(ABDebugTest, RunGameOnlyLogs) {
    panel->RunGame();
    EXPECT_TRUE(h.log().Contains("StartLoadData"));
}

}  // namespace
}  // namespace hot_update_testing
