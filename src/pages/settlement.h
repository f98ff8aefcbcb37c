#pragma once
// The end of a run: pays the run's gold, or twice that after a watched video.
#include <any>

#include "engine/object.h"
#include "frame/ui_page_base.h"

namespace ui {
class Transition;
}

namespace pages {

class Settlement : public frame::UIPageBase {
public:
    ~Settlement() override;
    void Init() override;
    void Show(bool isshow) override;
    void Close() override;

    void OnDoubleClick();
    void OnContinueClick();
    void PlayNumberEffect(std::any param);
    void ReturnToMain();

    bool countingUp() const { return m_IsShowAddEffect; }

private:
    void StopTimer();

    engine::Ref<ui::TextField> m_GoldText;
    ui::Transition* m_GoldTransition = nullptr;
    engine::Ref<ui::TextField> m_AddCoins;
    bool m_IsDoubleAdd = false;
    bool m_IsShowAddEffect = false;
    int m_OldGoldNum = 0;
    int timer_ = 0;
};

}  // namespace pages
