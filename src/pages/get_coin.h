#pragma once
// Free coins: 200 gold for a watched video.
#include "engine/object.h"
#include "frame/ui_page_base.h"

namespace pages {

class GetCoin : public frame::UIPageBase {
public:
    void Init() override;
    void Show(bool isshow) override;

    void OnGetClick();
    void OnQuitClick() { ReturnToMain(); }
    void ReturnToMain();

private:
    engine::Ref<ui::TextField> m_GoldText;
};

}  // namespace pages
