/*
 * Pays out a finished run and counts the gold label up to the new total. The run's gold is paid
 * once by the continue button, or twice over by a completed video, and m_IsDoubleAdd keeps
 * continue from paying on top of that. A timer started in Show drives the count-up, but its ticks
 * do nothing until a completed video sets m_IsShowAddEffect. Both Close and the destructor stop
 * the timer, because its callback holds this page.
 */
#include "pages/settlement.h"

#include "ads/sdk_mgr.h"
#include "engine/log.h"
#include "engine/world.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "ui/component.h"
#include "ui/text_field.h"
#include "ui/timers.h"
#include "ui/transition.h"

namespace pages {

Settlement::~Settlement() {
    // The timer is touched only while the world still exists, as the page may be destroyed after
    // it.
    if (engine::World::Exists()) StopTimer();
}

void Settlement::Init() {
    auto& data = game::GameData::Instance();
    CreateView("Settlement", "Settlement Init");
    m_GoldText = TextAt("coin_num.title");
    if (m_GoldText) m_GoldText->SetText(std::to_string(data.Gold()));
    if (ui::TextField* score = TextAt("Settlement_scores.score_num")) score->SetText(std::to_string(data.m_GameScore));
    ui::UIObject* coin = Child("get_coin");
    m_GoldTransition = coin && coin->AsComponent() ? coin->AsComponent()->GetTransition("t0") : nullptr;
    // Held still until a completed video plays it.
    if (m_GoldTransition) m_GoldTransition->Stop();
    m_AddCoins = TextAt("coins.title");
    if (m_AddCoins) m_AddCoins->SetText(std::to_string(data.m_GameGold));
    OnClick("btn_claim", [this](ui::EventContext&) { OnDoubleClick(); });
    OnClick("btn_continue", [this](ui::EventContext&) { OnContinueClick(); });
}

void Settlement::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("Settlement Show");
    m_IsDoubleAdd = false;
    // A count-up cut short on an earlier visit does not carry over into this one.
    m_IsShowAddEffect = false;
    m_OldGoldNum = game::GameData::Instance().Gold();
    // Showing the page again must not leave a second timer running, which would count twice as
    // fast and lose the first timer's id.
    StopTimer();
    timer_ = ui::Timers::inst().Add(0.05f, 0, [this](std::any param) { PlayNumberEffect(std::move(param)); });
}

void Settlement::Close() {
    StopTimer();
    UIPageBase::Close();
}

// Zero stands for no timer, so calling this twice, as Close followed by the destructor does, is
// harmless.
void Settlement::StopTimer() {
    if (timer_) ui::Timers::inst().Remove(timer_);
    timer_ = 0;
}

// Adds one coin per tick of 0.05 seconds. With 100 gold and a run worth 30, a doubled payout makes
// 160, so the label climbs through 60 ticks in about three seconds. The flag drops on the tick
// that reaches the total.
void Settlement::PlayNumberEffect(std::any) {
    if (!m_IsShowAddEffect) return;
    int gold = game::GameData::Instance().Gold();
    if (m_OldGoldNum < gold && m_GoldText) {
        m_OldGoldNum += 1;
        if (m_OldGoldNum == gold) m_IsShowAddEffect = false;
        m_GoldText->SetText(std::to_string(m_OldGoldNum));
    }
}

void Settlement::OnDoubleClick() {
    // Each completed video pays twice the run's gold again; a closed page hears nothing more.
    ads::SDKMGR::Instance()->ShowRewardAd(
        visit(),
        [this] {
            auto& data = game::GameData::Instance();
            // Marked only once the doubled gold is paid: a refused request leaves continue to pay.
            m_IsDoubleAdd = true;
            // Taken before the payout, so the count-up starts from the old balance.
            m_OldGoldNum = data.Gold();
            data.SetGold(data.Gold() + 2 * data.m_GameGold);
            if (m_AddCoins) m_AddCoins->SetText(std::to_string(2 * data.m_GameGold));
            if (m_GoldTransition) m_GoldTransition->Play();
            m_IsShowAddEffect = true;
        },
        [this] {
            auto& data = game::GameData::Instance();
            data.SetGold(data.Gold() + data.m_GameGold);
            if (m_GoldText) m_GoldText->SetText(std::to_string(data.Gold()));
            ReturnToMain();
        });
}

void Settlement::OnContinueClick() {
    // After a doubled payout only the way back to the menu is left to do.
    if (!m_IsDoubleAdd) {
        auto& data = game::GameData::Instance();
        data.SetGold(data.Gold() + data.m_GameGold);
        if (m_GoldText) m_GoldText->SetText(std::to_string(data.Gold()));
    }
    ReturnToMain();
}

void Settlement::ReturnToMain() {
    frame::UIPageMgr::Instance()->ClosePage("Settlement");
    frame::UIPageMgr::Instance()->OpenPage("MainMenu");
}

}  // namespace pages
