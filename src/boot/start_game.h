#pragma once
// The boot scene's component: registers the pages, loads the UI package, shows the loading page,
// optionally runs the hot update and the hotfix scripts, fills the pools, loads the game scene
// and hands over to the main menu.
#include <memory>
#include <string>

#include "engine/object.h"
#include "frame/singleton.h"

namespace engine {
class AsyncOperation;
class Text;
struct PointerEvent;
struct KeyEvent;
}  // namespace engine
namespace content {
class HotUpdate;
}

namespace frame {
class UIPageBase;
}

namespace boot {

class StartGame : public engine::Component {
public:
    void ReadFields(const engine::Fields& fields) override;
    void Start() override;

    void LoadAllModule();
    engine::Routine LoadLocalData();
    void LoadScene(const std::string& _scenename);
    engine::Routine LoadSceneAsyn(std::string nextSceneName);
    // Lets the loaded scene activate; the boot scene's start control calls it when
    // m_LoadSceneAuto is false.
    void OnStartClick();
    // One frame of the load's display: progressValue, the percentage text and its log line.
    void ShowProgress(float p);

    float device_width = 0;
    float device_height = 0;
    engine::Ref<engine::Text> progresstext;
    std::shared_ptr<engine::AsyncOperation> async;
    float progressValue = 0;
    bool m_LoadSceneAuto = true;
    bool m_IsHotUpdate = false;
    engine::Ref<content::HotUpdate> m_HotUpdate;
    frame::UIPageBase* m_Loading = nullptr;

private:
    void OnPackageLoaded(bool value);
    void OnHotUpdateFinished();
    void OnHotfixReady();
    void HurryStart(bool on);
};

// The boot scene's start control: calls StartGame::OnStartClick when tapped (or on Return), for
// a boot whose scene waits to be started; hidden when the scene starts by itself. It is drawn
// over the main menu, so it takes its taps before the pages beneath it do.
class StartButton : public engine::Component {
public:
    static constexpr int kInputOrder = -10;  // before the UI toolkit

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;
    void OnDestroy() override;

    engine::Ref<StartGame> m_StartGame;

private:
    bool OnPointer(const engine::PointerEvent& e);
    bool OnKey(const engine::KeyEvent& e);
    void Press();
    int pointerHandler_ = 0;
    int keyHandler_ = 0;
    bool pressed_ = false;
};

// A second advertising holder whose set-up does nothing.
class AltAdsSdk : public frame::Singleton<AltAdsSdk> {
public:
    void InitSDK() {}
};

// The eight pages of the game, by the names the pages open each other with.
void RegisterPages();


}  // namespace boot
