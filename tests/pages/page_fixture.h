/*
 * Builds the game world in the fixture's constructor and resets the run's data, so that each test
 * starts with the same random numbers, lives and score. Tests then address widgets by page name
 * and child path through At, Text and Click, and let frames pass with Key, FinishVideo or the
 * harness itself. A missing widget gives null, a marker text or a test failure, depending on the
 * helper used.
 */
#pragma once
// The eight pages registered on the real "Quizbolt" package, a game manager in the scene, the
// scripted ad SDK and a seeded generator: a run can be played through taps, keys and frames.
#include <gtest/gtest.h>

#include <string>

#include "ads/scripted_reward_sdk.h"
#include "ads/sdk_mgr.h"
#include "boot/start_game.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/random.h"
#include "frame/loading.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "pages/get_coin.h"
#include "pages/main_menu.h"
#include "pages/rank.h"
#include "pages/revive.h"
#include "pages/settlement.h"
#include "play/game_mgr.h"
#include "play/game_play.h"
#include "play/game_play2.h"
#include "support/harness.h"
#include "ui/package.h"
#include "ui/root.h"

namespace testing_support {

class PageFixture : public ::testing::Test {
protected:
    explicit PageFixture(double frameTime = 1.0 / 60.0) : h(frameTime) {
        engine::Random::InitState(20240601);
        ads = ads::SDKMGR::Instance();
        auto owned = std::make_unique<ads::ScriptedRewardSdk>(*ads, ads::ScriptedOutcome::Complete);
        // The pointer is taken before ownership moves to the ad manager, so that tests can still
        // steer the SDK. It does not own the object.
        sdk = owned.get();
        ads->UseSdk(std::move(owned));
        ads->Init();

        package = ui::UIPackage::AddPackage("UI/Quizbolt");
        boot::RegisterPages();

        engine::GameObject::Create("GameMgr")->AddComponent<play::GameMgr>();
        auto& d = data();
        // The data is one shared instance, so what an earlier test left in it has to be
        // overwritten: counters to zero, three lives and one revive.
        d.m_GameScore = d.m_GameGold = d.m_QuestionCount = d.m_QuestionRightCount = 0;
        d.m_GameLife = 3;
        d.m_GameReviveTimes = 1;
        h.Step();
    }

    static game::GameData& data() { return game::GameData::Instance(); }
    frame::UIPageMgr& registry() { return *frame::UIPageMgr::Instance(); }
    // The name must belong to a registered page of class T, because the cast's result is
    // dereferenced at once.
    template <class T>
    T& page(const std::string& name) {
        return *dynamic_cast<T*>(registry().GetPage(name));
    }

    // The open page's view of that name (the topmost one), or null.
    ui::UIComponent* View(const std::string& name) {
        ui::UIObject* v = ui::UIRoot::inst().FindPage(name);
        return v ? v->AsComponent() : nullptr;
    }
    bool IsOpen(const std::string& name) { return View(name) != nullptr; }
    // Null means either that the page is not open or that it has no child at that path.
    ui::UIObject* At(const std::string& name, const std::string& path) {
        ui::UIComponent* v = View(name);
        return v ? v->GetChildByPath(path) : nullptr;
    }
    // For a missing widget the result names the page and path, so a failed comparison shows what
    // was sought.
    std::string Text(const std::string& name, const std::string& path) {
        ui::UIObject* o = At(name, path);
        return o ? o->text() : "<missing " + name + "." + path + ">";
    }
    // The assertion leaves only this helper; the calling test is marked as failed but runs on.
    void Click(const std::string& name, const std::string& path) {
        ui::UIObject* o = At(name, path);
        ASSERT_NE(o, nullptr) << name << "." << path;
        o->Click();
    }
    // Press and release are both queued before the one step, so a single frame receives the whole
    // tap.
    void Key(const std::string& key) {
        h.world().input().Push(engine::KeyEvent{key, true});
        h.world().input().Push(engine::KeyEvent{key, false});
        h.Step();
    }
    // Steps until the scripted video has played out.
    void FinishVideo() {
        // The limit of 20 turns a video that never ends into a failure instead of an endless loop.
        ASSERT_TRUE(h.RunUntil([&] { return !ads->IsAding(); }, 20));
    }

    // Declared first, so it is built before the rest and destroyed after it.
    Harness h;
    ads::SDKMGR* ads = nullptr;
    ads::ScriptedRewardSdk* sdk = nullptr;
    ui::UIPackage* package = nullptr;
};

}  // namespace testing_support
