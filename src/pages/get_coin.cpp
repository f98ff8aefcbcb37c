/*
 * Runs the page that gives gold for a watched advert. Init builds the view and wires its two
 * buttons; the get button asks the ad layer for a reward ad and hands it two callbacks. Both
 * callbacks and the quit button end in ReturnToMain.
 */
#include "pages/get_coin.h"

#include "ads/sdk_mgr.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/texts.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "game/game_define.h"
#include "ui/text_field.h"

namespace pages {
namespace {
constexpr int kReward = 200;
}

void GetCoin::Init() {
    CreateView("GetCoin", "GetCoin Init");
    m_GoldText = TextAt("title");
    if (m_GoldText) m_GoldText->SetText(engine::Texts::Get("coin.title"));
    OnClick("btn_quit", [this](ui::EventContext&) { OnQuitClick(); });
    OnClick("btn_get", [this](ui::EventContext&) { OnGetClick(); });
}

void GetCoin::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("GetCoin Show");
}

void GetCoin::OnGetClick() {
    // The first callback pays and then leaves, so 50 gold becomes 250; the second leaves without
    // paying.
    ads::SDKMGR::Instance()->ShowRewardAd(
        visit(),
        [this] {
            engine::Log::Info("发放奖励");
            auto& data = game::GameData::Instance();
            data.SetGold(data.Gold() + kReward);
            ReturnToMain();
        },
        [this] { ReturnToMain(); });
}

void GetCoin::ReturnToMain() {
    // Sent on every way out, paid or not, so a listener cannot take it as proof that gold was
    // added.
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_GETCOIN);
    frame::UIPageMgr::Instance()->ClosePage("GetCoin");
}

}  // namespace pages
