/*
 * PageDemo asks PageMgr for the Start page, and PageMgr calls the controller's Init and Show. Init
 * joins view, model and close button. Closing keeps the controller and its model, so the count
 * goes on when the page is opened again.
 */
#include "services/pages/page_demo.h"

#include "engine/log.h"
#include "engine/template.h"
#include "services/pages/page_mgr.h"

namespace services {

using game::GameDefine::UIType;

void StartView::ShowView() {
    // The cast gives null for a missing model or one of another class, and the label then stays as
    // it is.
    auto* model = dynamic_cast<StartModel*>(Model().get());
    if (m_Count && model) m_Count->text = "第 " + std::to_string(model->openings) + " 次打开";
}

void StartView::ResetView() {
    if (m_Count) m_Count->text.clear();
}

void StartView::ReadFields(const engine::Fields& fields) {
    View::ReadFields(fields);
    fields.GetRef("m_Count", m_Count);
}

// PageMgr::Regiest calls this again for a known controller, so each step fills in only what is
// missing. Without the listener check, repeated calls would stack up close handlers.
void StartController::Init() {
    if (!GetView()) SetView(GetComponent<StartView>());
    if (!GetModel()) SetModel(std::make_shared<StartModel>());
    if (!CheckEmpty()) return;
    GetView()->SetModel(GetModel());
    engine::Transform* close = transform()->Find("Panel/Close");
    engine::Button* button = close ? close->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (button && button->onClick.count() == 0)
        button->onClick.AddListener([type = Type()] { PageMgr::Instance().CloseView(type, false); });
}

void StartController::Show() {
    if (!CheckEmpty()) return;
    // The count goes up before the view reads it, so the first opening shows 1.
    GetModel()->SetMode();
    GetView()->ShowView();
    engine::Log::Info("StartController Show");
}

void StartController::Close() {
    if (GetView()) GetView()->ResetView();
    engine::Log::Info("StartController Close");
}

void PageDemo::ReadFields(const engine::Fields& fields) { fields.Get("openButton", openButton); }

void PageDemo::Start() {
    if (engine::GameObject* open = engine::GameObject::Find(openButton))
        if (auto* button = open->GetComponent<engine::Button>())
            button->onClick.AddListener([] { PageMgr::Instance().OpenView(UIType::Start, 1); });
    // Needs the layers that UIModule's Start makes.
    PageMgr::Instance().OpenView(UIType::Start, 1);
}

}  // namespace services
