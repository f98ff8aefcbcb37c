#pragma once
// Lifetime statistics and a one-row ranking.
#include "engine/object.h"
#include "frame/ui_page_base.h"

namespace ui {
class List;
}

namespace pages {

class Rank : public frame::UIPageBase {
public:
    void Init() override;
    void Show(bool isshow) override;

    void UpdateRank();
    void RenderListItem(int index, ui::UIObject* obj);
    void __clickItem(ui::EventContext&) {}
    void OnQuitClick() { ReturnToMain(); }
    void ReturnToMain();

    // "0%" with no question shown, else the share of right answers to two decimals.
    static std::string AccuracyText(int right, int shown);

private:
    engine::Ref<ui::TextField> m_CurScore;
    engine::Ref<ui::TextField> m_MaxScore;
    engine::Ref<ui::TextField> m_QuestionCount;
    engine::Ref<ui::TextField> m_Rank;
    engine::Ref<ui::TextField> m_QuestionRightRate;
    engine::Ref<ui::List> m_rankList;
};

}  // namespace pages
