/*
 * Offers another life for a watched video and reports the outcome as GAME_MSG_REVIVE, with true
 * for a revival and false for a refusal or a failed ad. On false the score is recorded as well,
 * since the run is over.
 */
#include "pages/revive.h"

#include "ads/sdk_mgr.h"
#include "engine/events.h"
#include "engine/log.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "game/game_define.h"
#include "ui/root.h"

namespace pages {

void Revive::Init() {
    CreateView("Revive", "Revive Init");
    OnClick("btn_revive", [this](ui::EventContext&) { OnReviveClick(); });
    OnClick("btn_quit", [this](ui::EventContext&) { OnQuitClick(); });
}

void Revive::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("Revive Show");
}

void Revive::OnReviveClick() {
    ads::SDKMGR::Instance()->ShowRewardAd(
        visit(),
        [] {
            engine::Log::Info("发放奖励");
            // The life is restored before the message goes out, so a listener that resumes the run
            // finds it there.
            game::GameData::Instance().m_GameLife = 1;
            engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_REVIVE, true);
            frame::UIPageMgr::Instance()->ClosePage("Revive");
        },
        [this] {
            engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_REVIVE, false);
            ReturnToMain();
        });
}

void Revive::OnQuitClick() {
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_REVIVE, false);
    ReturnToMain();
}

// Records the score and closes only this page; it opens no other. The current score is stored for
// either mode.
void Revive::ReturnToMain() {
    auto& data = game::GameData::Instance();
    data.SetCurScore(data.m_GameScore);
    // The judgement-mode best only for a judgement run; a keypad run's settlement raises its own.
    bool keypadRun = ui::UIRoot::inst().FindPage("GamePlay2") != nullptr;
    // The best only rises: with a best of 25, a run of 30 makes it 30, while a run of 25 or less
    // changes nothing.
    if (!keypadRun && data.MaxScore() < data.m_GameScore) data.SetMaxScore(data.m_GameScore);
    frame::UIPageMgr::Instance()->ClosePage("Revive");
}

}  // namespace pages
