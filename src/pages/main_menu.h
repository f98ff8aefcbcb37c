#pragma once
// The main menu: gold, best scores, the two modes, sound switch, rank, free coins and share.
#include "engine/object.h"
#include "frame/ui_page_base.h"

namespace ui {
class Controller;
}

namespace pages {

class MainMenu : public frame::UIPageBase {
public:
    void Init() override;
    void Show(bool isshow) override;
    void Close() override;

    void updateScore();
    void OnCompetitionClick();
    void onTrainingClick();
    void GameInit();
    void OnSoundClick();
    void OnShareClick();
    void OnRankClick();
    void OnAddGoldClick();
    void OnGetCoinClick();

private:
    ui::Controller* m_SoundController = nullptr;
    engine::Ref<ui::TextField> m_GoldText;
    engine::Ref<ui::TextField> m_MaxScore1Text;
    engine::Ref<ui::TextField> m_MaxScore2Text;
};

}  // namespace pages
