/*
 * Shows the player's gold and best scores and leads from the menu to the two game modes, the rank
 * page and the free-coins page. Init looks up the labels, wires the buttons and subscribes to
 * GAME_MSG_GETCOIN; Close ends that subscription. Starting a mode or opening the rank page closes
 * the menu first, while the free-coins page opens with the menu still there, so the message can
 * refresh the gold label.
 */
#include "pages/main_menu.h"

#include "ads/sdk_mgr.h"
#include "engine/events.h"
#include "engine/log.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "game/game_define.h"
#include "ui/component.h"
#include "ui/controller.h"
#include "ui/root.h"
#include "ui/text_field.h"

namespace pages {

void MainMenu::Init() {
    auto& data = game::GameData::Instance();
    engine::Log::Info("MainMenu root height:" + std::to_string(static_cast<int>(ui::UIRoot::inst().height())));
    CreateView("MainMenu", "MainMenu Init", false);

    m_GoldText = TextAt("coin_num.title");
    if (m_GoldText) m_GoldText->SetText(std::to_string(data.Gold()));
    m_MaxScore1Text = TextAt("best_score.bestScore.score_num");
    m_MaxScore2Text = TextAt("best_score.bestRank.score_num");
    updateScore();

    OnClick("btn_start1", [this](ui::EventContext&) { OnCompetitionClick(); });
    OnClick("btn_start2", [this](ui::EventContext&) { onTrainingClick(); });
    OnClick("btn_rank", [this](ui::EventContext&) { OnRankClick(); });

    ui::UIObject* sound = Child("btn_sound");
    // Stays null when the button is missing or is not a component; the later uses check for that,
    // so the switch still works without its picture.
    m_SoundController = sound && sound->AsComponent() ? sound->AsComponent()->GetController("button") : nullptr;
    engine::Log::Info("GameData.Instance.IsSound:" + std::to_string(data.IsSound()));
    if (m_SoundController) m_SoundController->SetSelectedIndex(data.IsSound() > 0 ? 1 : 0);

    OnClick("btn_sound", [this](ui::EventContext&) { OnSoundClick(); });
    OnClick("btn_share", [this](ui::EventContext&) { OnShareClick(); });
    OnClick("coin_num", [this](ui::EventContext&) { OnAddGoldClick(); });
    OnClick("best_score", [this](ui::EventContext&) { OnRankClick(); });

    // The page itself is the listener's key, which is what Close passes to remove it.
    engine::EventDispatcher::AddListener<>(game::GameDefine::GAME_MSG_GETCOIN, this, [this] { OnGetCoinClick(); });
}

// The best scores are read again on each Show, since a run may have raised them after Init filled
// the labels.
void MainMenu::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("MainMenu Show");
    updateScore();
}

// The listener captures this page, so it must not stay registered once the page is closed.
void MainMenu::Close() {
    UIPageBase::Close();
    engine::EventDispatcher::RemoveListener(game::GameDefine::GAME_MSG_GETCOIN, this);
}

void MainMenu::updateScore() {
    auto& data = game::GameData::Instance();
    if (m_MaxScore1Text) m_MaxScore1Text->SetText(std::to_string(data.MaxScore()));
    if (m_MaxScore2Text) m_MaxScore2Text->SetText(std::to_string(data.MaxScore2()));
}

void MainMenu::OnCompetitionClick() {
    engine::Log::Info("OnCompetitionClick");
    GameInit();
    frame::UIPageMgr::Instance()->OpenPage("GamePlay");
}

void MainMenu::onTrainingClick() {
    engine::Log::Info("onTrainingClick");
    GameInit();
    frame::UIPageMgr::Instance()->OpenPage("GamePlay2");
}

// Shared start of both modes: the run's data is reset before the game page opens, so the caller
// has to open its page after this call, not before.
void MainMenu::GameInit() {
    game::GameData::Instance().ResetRun();
    frame::UIPageMgr::Instance()->ClosePage("MainMenu");
}

void MainMenu::OnSoundClick() {
    auto& data = game::GameData::Instance();
    engine::Log::Info("OnSoundClick:" + std::to_string(m_SoundController ? m_SoundController->selectedIndex() : 0));
    // Flips by parity, so the stored value ends up as 0 or 1: 0 becomes 1, and 1 becomes 0. At 1,
    // AudioManager skips button sounds played by name. The controller then takes the stored value
    // as its page index.
    data.SetIsSound(data.IsSound() % 2 != 0 ? 0 : 1);
    if (m_SoundController) m_SoundController->SetSelectedIndex(data.IsSound());
}

void MainMenu::OnShareClick() {
    engine::Log::Info("OnShareClick");
    ads::SDKMGR::Instance()->ShowRewardAd(visit(), [] { engine::Log::Info("发放奖励"); });
}

void MainMenu::OnRankClick() {
    engine::Log::Info("OnRankClick");
    frame::UIPageMgr::Instance()->ClosePage("MainMenu");
    frame::UIPageMgr::Instance()->OpenPage("Rank");
}

void MainMenu::OnAddGoldClick() { frame::UIPageMgr::Instance()->OpenPage("GetCoin"); }

// Runs whenever the free-coins page closes through its own buttons or ad callbacks, paid or not;
// reading the total again is right in both cases.
void MainMenu::OnGetCoinClick() {
    if (m_GoldText) m_GoldText->SetText(std::to_string(game::GameData::Instance().Gold()));
}

}  // namespace pages
