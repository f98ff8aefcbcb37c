/*
 * Carries the game from its first scene to the main menu. Start registers the pages and loads the
 * UI package, whose callback opens the loading page and then goes either through the hot update
 * and hotfix set-up or straight to LoadLocalData. That routine fills the node pools and loads the
 * game scene, during which the menu replaces the loading page. StartButton matters only when the
 * scene may not activate by itself. Callbacks that need a component hold an engine::Ref and test
 * it, since the object may be gone when they run.
 */
#include "boot/start_game.h"

#include "ads/sdk_mgr.h"
#include "content/hot_update.h"
#include "content/lua_hotfix_mgr.h"
#include "content/node_pool_mgr.h"
#include "engine/engine_ui.h"
#include "engine/frame_pace.h"
#include "engine/input.h"
#include "engine/launch_options.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/world.h"
#include "frame/loading.h"
#include "frame/ui_page_mgr.h"
#include "helpers/text_format.h"
#include "pages/get_coin.h"
#include "pages/main_menu.h"
#include "pages/rank.h"
#include "pages/revive.h"
#include "pages/settlement.h"
#include "play/game_play.h"
#include "play/game_play2.h"

using engine::Log;

namespace boot {

// The launch option is applied after the file's value and can only turn the update on; without it
// the file decides.
void StartGame::ReadFields(const engine::Fields& f) {
    f.Get("m_LoadSceneAuto", m_LoadSceneAuto);
    f.Get("m_IsHotUpdate", m_IsHotUpdate);
    f.GetRef("m_HotUpdate", m_HotUpdate);
    // The build's settings: the command line can switch the hot update on.
    if (engine::LaunchOptions::Current().hotUpdate) m_IsHotUpdate = true;
}

void StartGame::Start() {
    auto& world = engine::World::Current();
    device_width = static_cast<float>(world.screenWidth());
    device_height = static_cast<float>(world.screenHeight());
    Log::Info("device_width:" + helpers::FormatFloat(device_width));
    // A scene without this object leaves the reference empty, and ShowProgress then only logs.
    engine::GameObject* text = engine::GameObject::Find("progresstext");
    progresstext = engine::Ref<engine::Text>(text ? text->GetComponent<engine::Text>() : nullptr);
    HurryStart(true);
    ads::SDKMGR::Instance()->Init();
    // Must come before the package load, whose callback opens "Loading" by its registered name.
    LoadAllModule();
    engine::Ref<StartGame> self(this);
    frame::UIPageMgr::Instance()->LoadUIPackageByPath("UI/Quizbolt", [self](bool value) {
        if (self) self->OnPackageLoaded(value);
    });
}

void RegisterPages() {
    frame::UIPageMgr* pages = frame::UIPageMgr::Instance();
    pages->Regiester("Loading", std::make_unique<frame::Loading>());
    pages->Regiester("GamePlay", std::make_unique<play::GamePlay>());
    pages->Regiester("GamePlay2", std::make_unique<play::GamePlay2>());
    pages->Regiester("MainMenu", std::make_unique<pages::MainMenu>());
    pages->Regiester("Settlement", std::make_unique<pages::Settlement>());
    pages->Regiester("Revive", std::make_unique<pages::Revive>());
    pages->Regiester("GetCoin", std::make_unique<pages::GetCoin>());
    pages->Regiester("Rank", std::make_unique<pages::Rank>());
}

void StartGame::LoadAllModule() {
    RegisterPages();
    AltAdsSdk::Instance()->InitSDK();
}

// value only picks the log line: the start goes on after either result.
void StartGame::OnPackageLoaded(bool value) {
    Log::Info(value ? "LoadUIPackageByPath Start true" : "LoadUIPackageByPath Start false");
    m_Loading = frame::UIPageMgr::Instance()->OpenPage("Loading");
    if (m_HotUpdate && m_IsHotUpdate) {
        HurryStart(false);  // the update waits on the network and shows its progress at the frame rate
        Log::Info("HotUpdate.CheckUpdateClick");
        engine::Ref<StartGame> self(this);
        m_HotUpdate->CheckUpdateClick([self] {
            if (self) self->OnHotUpdateFinished();
        });
    } else {
        Log::Info("no HotUpdate");
        StartCoroutine(LoadLocalData());
    }
}

// The hotfix manager is set up only on the update path, after the update has finished and before
// local data is loaded.
void StartGame::OnHotUpdateFinished() {
    engine::Ref<StartGame> self(this);
    content::LuaHotfixMgr::Instance()->Init([self] {
        if (self) self->OnHotfixReady();
    });
}

// The network wait is over, so the hurry that OnPackageLoaded switched off returns until the menu
// opens.
void StartGame::OnHotfixReady() {
    HurryStart(true);
    StartCoroutine(LoadLocalData());
}

void StartGame::HurryStart(bool on) { engine::World::Current().Owned<engine::FramePace>().Hurry(on); }

engine::Routine StartGame::LoadLocalData() {
    Log::Info("LoadLocalData");
    // Shared rather than a plain local, because a copy of the callback may be called again after
    // this routine has ended and its frame is gone.
    auto m_LoadFinish = std::make_shared<bool>(false);
    // Made once: a pool table of several records calls it more than once.
    content::LoadCallback second = [m_LoadFinish](bool loadsucess) {
        // A failed load falls back to LoadAllByCongig, and the flag is set all the same, so the
        // wait below ends after either result.
        if (!loadsucess) {
            Log::Info("LoadAllByNetCongig finish false");
            content::NodePoolMgr::Instance()->LoadAllByCongig(nullptr);
        }
        Log::Info("LoadAllByNetCongig finish true");
        *m_LoadFinish = true;
    };
    // The bundle's own result is ignored; its callback matters because it starts the pool load.
    content::NodePoolMgr::Instance()->LoadAllLuaBundle([second](bool) {
        Log::Info("LoadLocalData LoadAllByNetCongig");
        content::NodePoolMgr::Instance()->LoadAllByNetCongig(second);
    });
    while (!*m_LoadFinish) co_await engine::Wait::NextFrame();
    LoadScene("GameScene");
}

void StartGame::LoadScene(const std::string& _scenename) {
    Log::Info("paths is null:" + _scenename);
    StartCoroutine(LoadSceneAsyn(_scenename));
}

// The name is taken by value because the coroutine outlives the call: a reference would dangle
// after the first co_await, once the caller's temporary string is gone.
engine::Routine StartGame::LoadSceneAsyn(std::string nextSceneName) {
    Log::Info("LoadSceneAsyn is nextSceneName:" + nextSceneName);
    async = engine::World::Current().scenes().LoadSceneAsync(nextSceneName);
    if (!async) {  // the scene manager has said why; the loading page stays
        // The menu that would end the hurry never opens on this path.
        HurryStart(false);
        co_return;
    }
    // When this is false, the loop below keeps running with the load held at 0.9 until
    // OnStartClick allows activation.
    async->allowSceneActivation = m_LoadSceneAuto;
    bool menuOpened = false;
    while (!async->isDone()) {
        ShowProgress(async->progress());
        co_await engine::Wait::NextFrame();
        // Runs once, a frame after the first progress was shown, while the scene may still be
        // loading behind the menu.
        if (!menuOpened) {
            menuOpened = true;
            frame::UIPageMgr::Instance()->ClosePage("Loading");
            frame::UIPageMgr::Instance()->OpenPage("MainMenu");
            HurryStart(false);  // the player's first page: from here frames keep the rate
        }
    }
}

void StartGame::ShowProgress(float p) {
    // The engine holds a load at 0.9 until it may activate: that is as good as done.
    float percent;
    // For example, 0.456 shows as "45 %", the cast dropping the fraction, and 0.9 shows as "100
    // %".
    if (p < 0.9f) {
        progressValue = p;
        percent = p * 100.0f;
    } else {
        progressValue = 1.0f;
        percent = 100.0f;
    }
    if (progresstext) progresstext->text = std::to_string(static_cast<int>(percent)) + " %";
    Log::Info("LoadSceneAsyn progressValue:" + helpers::FormatFloat(progressValue));
}

// A click before the load exists is dropped, not remembered.
void StartGame::OnStartClick() {
    if (async) async->allowSceneActivation = true;
}

void StartButton::ReadFields(const engine::Fields& f) { f.GetRef("m_StartGame", m_StartGame); }

// The button hides itself, and registers no handlers, when it has nothing to start, when the scene
// activates by itself, or when it lacks a Button component.
void StartButton::Start() {
    if (!m_StartGame || m_StartGame->m_LoadSceneAuto || !GetComponent<engine::Button>()) {
        gameObject()->SetActive(false);
        return;
    }
    engine::Ref<StartGame> target = m_StartGame;
    GetComponent<engine::Button>()->onClick.AddListener([target] {
        if (target) target->OnStartClick();
    });
    engine::Input& input = engine::World::Current().input();
    engine::Ref<StartButton> self(this);
    pointerHandler_ = input.AddPointerHandler([self](const engine::PointerEvent& e) { return self && self->OnPointer(e); },
                                              kInputOrder);
    keyHandler_ = input.AddKeyHandler([self](const engine::KeyEvent& e) { return self && self->OnKey(e); }, kInputOrder);
}

// The handlers belong to the world's input, so there is nothing to remove them from once the world
// is gone.
void StartButton::OnDestroy() {
    if (!engine::World::Exists()) return;
    engine::World::Current().input().RemoveHandler(pointerHandler_);
    engine::World::Current().input().RemoveHandler(keyHandler_);
}

// A press that begins inside is followed until its release: moves and the release are claimed even
// outside the rectangle, but only a release inside counts as a click. The result says whether the
// button took the event.
bool StartButton::OnPointer(const engine::PointerEvent& e) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || !gameObject()->activeInHierarchy()) return false;
    // Pointer events count from the top left, engine UI rectangles from the bottom left.
    glm::vec2 p(e.position.x, static_cast<float>(engine::World::Current().screenHeight()) - e.position.y);
    // On a screen 1080 high, an event at y 100 is tested at 980.
    bool inside = rect->Contains(p);
    switch (e.type) {
        case engine::PointerEvent::Type::Down: pressed_ = inside; return inside;
        case engine::PointerEvent::Type::Move: return pressed_;
        case engine::PointerEvent::Type::Up:
            if (!pressed_) return false;
            pressed_ = false;
            if (inside) Press();
            return true;
    }
    return false;
}

// Return is claimed on release as well as on press, but only the press acts.
bool StartButton::OnKey(const engine::KeyEvent& e) {
    if (e.key != "Return" || !gameObject()->activeInHierarchy()) return false;
    if (e.down) Press();
    return true;
}

// Pointer and key both end here, so the interactable check covers both, and onClick runs the
// listener added in Start.
void StartButton::Press() {
    auto* button = GetComponent<engine::Button>();
    if (button && button->interactable) button->onClick.Invoke();
}

}  // namespace boot
