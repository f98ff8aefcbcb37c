/*
 * Steps the boot scene frame by frame and checks its way from the loading page, through an
 * optional hot update, to the pools, the scene load and the menu. Boot loads the scene in SetUp; a
 * test then changes flags on the boot component before the first step, runs until the marker
 * object appears, and reads the order of events from the log. The exact log texts and their
 * sequence are therefore part of what is tested. Log hooks catch state that is gone by the end of
 * a run, such as the frame number or the pace. The last test leaves the boot scene aside and looks
 * at how a singleton is created or found.
 */
#include "boot/register_components.h"
#include "boot/start_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "content/hot_update.h"
#include "content/register_components.h"
#include "helpers/build_path.h"

#include "engine/engine_ui.h"
#include "engine/frame_pace.h"
#include "engine/input.h"
#include "engine/launch_options.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "frame/ui_page_mgr.h"
#include "support/harness.h"
#include "support/signed_release.h"
#include "support/zip_writer.h"
#include "ui/package.h"
#include "ui/root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "GameSceneMarker";

// The real boot scene, with a stand-in game scene that only leaves a marker object, so that
// what is seen is the boot's own doing.
class Boot : public ::testing::Test {
protected:
    explicit Boot(const std::string& resources = "") : h(0.01, resources) {}
    void SetUp() override {
        engine::RegisterComponents();
        content::RegisterComponents();
        boot::RegisterComponents();
        h.world().scenes().Register("GameScene", [] { engine::GameObject::Create(kMarker); });
        ASSERT_TRUE(h.world().scenes().LoadScene("Boot"));
        engine::GameObject* go = engine::GameObject::Find("StartGame");
        ASSERT_NE(go, nullptr);
        boot = go->GetComponent<boot::StartGame>();
        ASSERT_NE(boot, nullptr);
        // Checked here because one parameterised test drops this reference on purpose; the others
        // must start with it set.
        ASSERT_TRUE(boot->m_HotUpdate) << "the boot scene's hot-update view";
    }
    bool GameSceneActive() { return engine::GameObject::Find(kMarker) != nullptr; }
    bool MenuOpen() { return ui::UIRoot::inst().FindPage("MainMenu") != nullptr; }
    // Index of the first log line equal to text (or, with prefix, starting with it), or -1.
    int LineIndex(const std::string& text, bool prefix = false) {
        // Gives the first match, so a line logged twice counts where it first appeared. A missing
        // line gives -1, which sorts before every real index; that is why tests assert the
        // earliest line to be at least 0 before they compare others with it.
        auto lines = h.log().Texts();
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return prefix ? l.starts_with(text) : l == text; });
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    // A press and release at the middle of an engine UI object, as the player's finger.
    void Tap(engine::GameObject* go) {
        auto* rect = go->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        engine::Rect r = rect->ScreenRect();
        // The pointer's y runs the opposite way to that of ScreenRect, so the middle is flipped on
        // the screen height: with a height of 960, r.y 100 and r.h 40, y is 960 - 120 = 840.
        glm::vec2 p{r.x + r.w / 2, h.world().screenHeight() - (r.y + r.h / 2)};
        h.world().input().Push(engine::PointerEvent{engine::PointerEvent::Type::Down, p, 0});
        h.world().input().Push(engine::PointerEvent{engine::PointerEvent::Type::Up, p, 0});
        h.Step();
    }

    testing_support::Harness h;
    // Not owned: the component belongs to the boot scene and goes with it, so it may be used only
    // until the game scene is active.
    boot::StartGame* boot = nullptr;
};

TEST_F(Boot, TheBootSceneStartsByItselfWithoutHotUpdate) {
    // Read before any step, so these two checks pin the values the boot scene itself brings.
    EXPECT_TRUE(boot->m_LoadSceneAuto);
    EXPECT_FALSE(boot->m_IsHotUpdate);
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 200));
    EXPECT_TRUE(MenuOpen());
    EXPECT_EQ(h.world().scenes().activeSceneName(), "GameScene");
    // the boot scene is gone; the registry and the ad manager were kept
    EXPECT_EQ(engine::GameObject::Find("StartGame"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("progresstext"), nullptr);
    EXPECT_NE(frame::UIPageMgr::Instance()->GetPage("Rank"), nullptr);
}

// Without a hot update the boot goes from the loading page straight to the pools; the hotfix
// loader is never started.
struct HotUpdateCase {
    // The update can be missing in two ways: the flag is off, or the flag may be on but the
    // component is gone.
    bool flag;
    bool dropComponent;
};
class BootWithoutHotUpdate : public Boot, public ::testing::WithParamInterface<HotUpdateCase> {};

TEST_P(BootWithoutHotUpdate, GoesStraightToThePools) {
    // Both changes are made before the first step, while the boot has not yet chosen its path.
    boot->m_IsHotUpdate = GetParam().flag;
    if (GetParam().dropComponent) boot->m_HotUpdate.reset();
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 200));
    int loading = LineIndex("loading Show"), none = LineIndex("no HotUpdate"), pools = LineIndex("LoadLocalData");
    ASSERT_GE(loading, 0);
    // An index exactly one higher means nothing at all was logged in between, which is stricter
    // than checking the order.
    EXPECT_EQ(none, loading + 1);
    EXPECT_EQ(pools, none + 1);
    EXPECT_FALSE(h.log().Contains("HotUpdate.CheckUpdateClick"));
    EXPECT_FALSE(h.log().Contains("LuaHotfixMgr Init"));
    EXPECT_EQ(engine::GameObject::Find("LuaHotfixModule"), nullptr);
    // the pools were done before the scene load began
    EXPECT_LT(LineIndex("LoadAllByNetCongig finish true"), LineIndex("paths is null:GameScene"));
    EXPECT_EQ(LineIndex("paths is null:GameScene") + 1, LineIndex("LoadSceneAsyn is nextSceneName:GameScene"));
}

// The flag on with the component present is left out, since that pair takes the update path, which
// has a test of its own.
INSTANTIATE_TEST_SUITE_P(FlagAndComponent, BootWithoutHotUpdate,
                         ::testing::Values(HotUpdateCase{false, false}, HotUpdateCase{false, true},
                                           HotUpdateCase{true, true}));

TEST_F(Boot, WithHotUpdateThePoolsWaitForTheUpdateAndTheHotfixLoader) {
    // A resource server with nothing on it: the update ends at once and the boot goes on.
    engine::LaunchOptions::Current().remoteBase = "file://" + h.dataDir() + "/remote/";
    boot->m_IsHotUpdate = true;
    // The limit is 600 here against 200 without an update, to leave room for the extra stages.
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 600));
    int check = LineIndex("HotUpdate.CheckUpdateClick"), updated = LineIndex("更新完成，开始游戏 StartLoadData");
    int hotfix = LineIndex("LuaHotfixMgr Init"), pools = LineIndex("LoadLocalData");
    ASSERT_GE(check, 0);
    EXPECT_FALSE(h.log().Contains("no HotUpdate"));
    // The chain is check, update finished, hotfix loader, pools. As check is known to be present,
    // a later line that is missing would give -1 and break the chain.
    EXPECT_LT(check, updated);
    EXPECT_LT(updated, hotfix);
    EXPECT_LT(hotfix, pools);
    EXPECT_NE(engine::GameObject::Find("LuaHotfixModule"), nullptr);
    EXPECT_TRUE(MenuOpen());
}

// The start's own steps hurry the window's frames; the hot update, which waits on the network
// and shows its progress, keeps the frame rate, and so does everything from the menu on.
class BootPace : public Boot, public ::testing::WithParamInterface<bool> {};

TEST_P(BootPace, TheStartsOwnStepsHurryAndTheUpdateAndTheMenuKeepTheRate) {
    const bool hotUpdate = GetParam();
    if (hotUpdate) engine::LaunchOptions::Current().remoteBase = "file://" + h.dataDir() + "/remote/";
    boot->m_IsHotUpdate = hotUpdate;
    // Whether the frames were hurried when a line was logged. emplace keeps the first entry, so
    // for a text logged more than once its first appearance counts.
    std::map<std::string, bool> hurriedAt;
    int hook = engine::Log::AddHook([&](const std::string& text, const std::string&, engine::LogType) {
        // The pace is looked up at the moment of logging, because it changes during the boot; no
        // pace object counts as not hurried.
        engine::FramePace* pace = engine::World::Current().Existing<engine::FramePace>();
        hurriedAt.emplace(text, pace && pace->hurried());
    });
    bool active = h.RunUntil([&] { return GameSceneActive(); }, 600);
    // The hook refers to local variables, so it is removed before an ASSERT can leave the test.
    engine::Log::RemoveHook(hook);
    ASSERT_TRUE(active);
    // at throws for a line that was never logged, so a missing stage fails the test and is not
    // mistaken for one that kept the rate.
    EXPECT_TRUE(hurriedAt.at("loading Show"));
    EXPECT_TRUE(hurriedAt.at("LoadLocalData"));
    EXPECT_TRUE(hurriedAt.at("LoadSceneAsyn is nextSceneName:GameScene"));
    if (hotUpdate) {
        EXPECT_FALSE(hurriedAt.at("HotUpdate.CheckUpdateClick"));
        EXPECT_FALSE(hurriedAt.at("LuaHotfixMgr Init"));
    }
    EXPECT_FALSE(h.world().Owned<engine::FramePace>().hurried());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutHotUpdate, BootPace, ::testing::Bool());

// The built-in resources without the pool table, copied once for the tests that need them.
const std::string& ResourcesWithoutPoolTable() {
    // Both statics are set up on the first call and last until the program ends. The tests share
    // the one folder, so none of them may change it.
    static testing_support::TempDir copy;
    static const std::string folder = [] {
        fs::copy(testing_support::SourceResources(), copy.path(), fs::copy_options::recursive);
        fs::remove(copy / "JSON/GameResources.json");
        return copy.str();
    }();
    return folder;
}

class BootWithoutPoolTable : public Boot {
protected:
    // The folder goes through the constructor because the harness is built there, before SetUp
    // runs.
    BootWithoutPoolTable() : Boot(ResourcesWithoutPoolTable()) {}
};

TEST_F(BootWithoutPoolTable, BuildsEmptyPoolsAndStillLoadsTheGameScene) {
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 200));
    // The failed load must come first, then the null table, then the finish that reports true,
    // then the scene load. With this line known to be present, each comparison also proves that
    // the later line exists.
    int failed = LineIndex("LoadAllByNetCongig finish false");
    ASSERT_GE(failed, 0);
    EXPECT_GT(LineIndex("gameResjson is null"), failed);
    EXPECT_GT(LineIndex("LoadAllByNetCongig finish true"), LineIndex("gameResjson is null"));
    EXPECT_GT(LineIndex("paths is null:GameScene"), LineIndex("LoadAllByNetCongig finish true"));
    EXPECT_TRUE(MenuOpen());
}

// The loading page opens after the package callback, whether the package came from a downloaded
// bundle (true) or from the built-in resources (false).
class BootPackageSource : public Boot, public ::testing::WithParamInterface<bool> {};

TEST_P(BootPackageSource, TheLoadingPageOpensAfterThePackageCallback) {
    // The package is removed first so that the boot has to load it; the true or false at the end
    // of the callback's line then shows which source was used.
    ui::UIPackage::RemovePackage("Quizbolt");
    if (GetParam()) {
        std::string json = testing_support::ReadFile(fs::path(testing_support::SourceResources()) / "UI/Quizbolt.json");
        ASSERT_TRUE(testing_support::WriteZip(helpers::BuildPath::_Instance().ResourceFolder() + "ui/quizbolt.ab",
                                              {{"quizbolt.json", json}}));
        testing_support::SignFolder(helpers::BuildPath::_Instance().ResourceFolder());  // an installed release
    }
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 200));
    int callback = LineIndex(GetParam() ? "LoadUIPackageByPath Start true" : "LoadUIPackageByPath Start false");
    // Without this check a missing line would turn the next expectation into a search for index 0.
    ASSERT_GE(callback, 0);
    EXPECT_EQ(LineIndex("loading Init"), callback + 1);
    EXPECT_EQ(LineIndex("loading Show"), callback + 2);
    EXPECT_EQ(LineIndex("no HotUpdate"), callback + 3);
    EXPECT_TRUE(MenuOpen());
}

INSTANTIATE_TEST_SUITE_P(BundleOrBuiltIn, BootPackageSource, ::testing::Bool());

struct ProgressCase {
    float p;
    const char* text;
    float value;
    const char* line;
};
class BootProgress : public Boot, public ::testing::WithParamInterface<ProgressCase> {};

// Below 0.9 the percentage is cut, not rounded: 0.899 is 89.9 and shows as 89 %. From 0.9 on, the
// value is set to 1 and shows 100 %, so 0.95 never appears as 95 %.
TEST_P(BootProgress, PercentageTruncatesAndCountsTheHeldLoadAsDone) {
    const ProgressCase& c = GetParam();
    h.Step();  // the start step finds the text
    ASSERT_TRUE(boot->progresstext);
    boot->ShowProgress(c.p);
    EXPECT_EQ(boot->progresstext->text, c.text);
    EXPECT_FLOAT_EQ(boot->progressValue, c.value);
    EXPECT_TRUE(h.log().Contains(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BootProgress,
    ::testing::Values(ProgressCase{0.0f, "0 %", 0.0f, "LoadSceneAsyn progressValue:0"},
                      ProgressCase{0.45f, "45 %", 0.45f, "LoadSceneAsyn progressValue:0.45"},
                      ProgressCase{0.899f, "89 %", 0.899f, "LoadSceneAsyn progressValue:0.899"},
                      ProgressCase{0.9f, "100 %", 1.0f, "LoadSceneAsyn progressValue:1"},
                      ProgressCase{0.95f, "100 %", 1.0f, "LoadSceneAsyn progressValue:1"}));

TEST_F(Boot, WithoutAutoActivationTheMenuOpensAndTheSceneWaitsForTheStartControl) {
    // Set before the first step, because that step already decides whether the start control is
    // shown.
    boot->m_LoadSceneAuto = false;
    h.Step();
    engine::GameObject* start = engine::GameObject::Find("StartButton");
    ASSERT_NE(start, nullptr) << "the start control is shown when the scene waits for it";
    ASSERT_TRUE(h.RunUntil([&] { return MenuOpen(); }, 200));
    // The long extra run shows that the scene is really held back and not just slow to load.
    h.Step(300);
    EXPECT_FALSE(GameSceneActive());
    // The boot component can still be read here because its scene has not been replaced yet.
    EXPECT_EQ(boot->progresstext->text, "100 %");
    EXPECT_FLOAT_EQ(boot->progressValue, 1.0f);
    EXPECT_TRUE(h.log().Contains("LoadSceneAsyn progressValue:1"));
    Tap(start);
    // The load is already done, so a few steps after the tap must be enough.
    ASSERT_TRUE(h.RunUntil([&] { return GameSceneActive(); }, 10));
    EXPECT_TRUE(MenuOpen());
    // The menu opened before the tap, and activating the scene must not show it a second time.
    EXPECT_EQ(h.log().Count("MainMenu Show"), 1);
}

TEST_F(Boot, TheStartControlIsHiddenWhenTheSceneStartsByItself) {
    h.Step();
    EXPECT_EQ(engine::GameObject::Find("StartButton"), nullptr);
}

TEST_F(Boot, TheMenuOpensOnceOneFrameAfterTheLoadStartsWithTheLoadingPageClosed) {
    long loadFrame = -1, menuFrame = -1;
    // Starts as true so that the test fails if the menu's line never comes and the hook never sets
    // it.
    bool loadingOnRoot = true;
    int hook = engine::Log::AddHook([&](const std::string& text, const std::string&, engine::LogType) {
        // The hook runs while the line is being logged, so this is the frame in which the event
        // happened.
        long frame = engine::World::Current().time().frameCount;
        if (text == "LoadSceneAsyn is nextSceneName:GameScene") loadFrame = frame;
        if (text == "MainMenu Init") {
            menuFrame = frame;
            loadingOnRoot = ui::UIRoot::inst().FindPage("Loading") != nullptr;
        }
    });
    bool active = h.RunUntil([&] { return GameSceneActive(); }, 200);
    // Runs on past the scene change so that a second opening of the menu or the loading page would
    // show up in the counts.
    h.Step(100);
    engine::Log::RemoveHook(hook);
    ASSERT_TRUE(active);
    ASSERT_GE(loadFrame, 0);
    EXPECT_EQ(menuFrame, loadFrame + 1);
    EXPECT_FALSE(loadingOnRoot);
    EXPECT_EQ(h.log().Count("MainMenu Show"), 1);
    EXPECT_EQ(h.log().Count("loading Show"), 1);
    EXPECT_EQ(ui::UIRoot::inst().FindPage("Loading"), nullptr);
}

TEST_F(Boot, PagesAreRegisteredInOrderBeforeThePackageLoads) {
    ui::UIPackage::RemovePackage("Quizbolt");
    // Starts as true, so a registration line that never appears fails the test as well.
    bool packageAtLastRegistration = true;
    int hook = engine::Log::AddHook([&](const std::string& text, const std::string&, engine::LogType) {
        if (text == "Rank add") packageAtLastRegistration = ui::UIPackage::GetByName("Quizbolt") != nullptr;
    });
    bool shown = h.RunUntil([&] { return h.log().Contains("loading Show"); }, 100);
    engine::Log::RemoveHook(hook);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(packageAtLastRegistration);
    const char* pages[] = {"Loading", "GamePlay", "GamePlay2", "MainMenu", "Settlement", "Revive", "GetCoin", "Rank"};
    int previous = LineIndex("device_width:1080");
    ASSERT_GE(previous, 0);
    // Each page must come after the one before it. A page that was never added gives -1, which
    // cannot be greater than previous, so it fails here too.
    for (const char* page : pages) {
        int at = LineIndex(std::string(page) + " add");
        EXPECT_GT(at, previous) << page;
        previous = at;
    }
    // the package loader's first line: where it looks for the downloaded bundle
    int packageLoad = LineIndex("url:", true);
    EXPECT_LT(previous, packageLoad);
    EXPECT_LT(packageLoad, LineIndex("LoadUIPackageByPath Start false"));
    EXPECT_EQ(LineIndex("LoadUIPackageByPath Start false") + 1, LineIndex("loading Init"));
    EXPECT_NE(boot->m_Loading, nullptr);
    EXPECT_EQ(boot->m_Loading, frame::UIPageMgr::Instance()->GetPage("Loading"));
    EXPECT_TRUE(boot::AltAdsSdk::HasInstance());
}

TEST(Singleton, ASecondInstanceCreatesNothingAndAFoundOneStaysInItsScene) {
    {
        testing_support::Harness h;
        boot::AltAdsSdk* first = boot::AltAdsSdk::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->gameObject()->persistent());
        // Counted after the first call has made its object, so any growth would come from the
        // second call.
        std::size_t objects = h.world().objectCount();
        EXPECT_EQ(boot::AltAdsSdk::Instance(), first);
        EXPECT_EQ(h.world().objectCount(), objects);
    }
    testing_support::Harness fresh;  // a new world: the old instance went with the old one
    // Instance must return this component instead of making another, and must leave its object
    // non-persistent, unlike the one it created itself above.
    auto* placed = engine::GameObject::Create("Ads")->AddComponent<boot::AltAdsSdk>();
    std::size_t objects = fresh.world().objectCount();
    EXPECT_EQ(boot::AltAdsSdk::Instance(), placed);
    EXPECT_FALSE(placed->gameObject()->persistent());
    EXPECT_EQ(fresh.world().objectCount(), objects);
}

}  // namespace
