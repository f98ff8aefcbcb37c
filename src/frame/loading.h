#pragma once
// The page shown while the game loads.
#include "frame/ui_page_base.h"

namespace frame {

class Loading : public UIPageBase {
public:
    Loading() { m_name = "Loading"; }
    void Init() override;
    void Show(bool isshow) override;
};

}  // namespace frame
