#pragma once
// The revive offer: one more life for a watched video.
#include "frame/ui_page_base.h"

namespace pages {

class Revive : public frame::UIPageBase {
public:
    void Init() override;
    void Show(bool isshow) override;

    void OnReviveClick();
    void OnQuitClick();
    void ReturnToMain();
};

}  // namespace pages
