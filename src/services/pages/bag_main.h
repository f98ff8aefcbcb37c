#pragma once
// The UI toolkit's demonstration page: the package "UI/Bag" shown as a grid of 21 items with
// random icons and counts; tapping one shows its icon below the grid.
#include <memory>

#include "engine/object.h"

namespace ui {
class UIObject;
struct EventContext;
}  // namespace ui

namespace services {

class BagMain : public engine::Component {
public:
    static constexpr int kItemCount = 21;

    std::shared_ptr<ui::UIObject> _mainView;
    std::shared_ptr<ui::UIObject> contentPane;  // a second view reference; nothing sets it

    void Start() override;
    void OnDestroy() override;

private:
    void ShowPage(bool loaded);
    void RenderListItem(int index, ui::UIObject* obj);
    void OnClickItem(ui::EventContext& context);
};

}  // namespace services
