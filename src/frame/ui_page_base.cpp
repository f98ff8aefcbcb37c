/*
 * Builds a page's view and ties late callbacks to the visit token made with it. TextAt and OnClick
 * look up their target through Child, which gives null without a view, so both do nothing harmful
 * on a page whose view could not be built.
 */
#include "frame/ui_page_base.h"

#include "engine/events.h"
#include "engine/log.h"
#include "ui/package.h"
#include "ui/root.h"
#include "ui/text_field.h"

namespace frame {

UIPageBase::~UIPageBase() { engine::EventDispatcher::RemoveOwner(this); }

void UIPageBase::CreateView(const std::string& component, const std::string& initLine, bool followRoot) {
    // The new token replaces the old one, so steps wrapped during an earlier opening expire even
    // when Close was not called in between.
    visit_ = std::make_shared<int>(0);
    auto object = ui::UIPackage::CreateObject("Quizbolt", component);
    m_View = object && object->AsComponent() ? std::static_pointer_cast<ui::UIComponent>(object) : nullptr;
    if (!m_View) {
        engine::Log::Error("page " + component + " has no view");
        return;
    }
    ui::UIRoot& root = ui::UIRoot::inst();
    m_View->SetName(component);
    m_View->SetBatching(true);
    m_View->SetSize(root.width(), root.height());
    if (followRoot) m_View->AddRelation(&root, ui::RelationType::Size);
    engine::Log::Info(initLine);
    root.AddChild(m_View);
}

std::function<void()> UIPageBase::WhileOpen(std::function<void()> step) const {
    // A step wrapped before the first CreateView does not run, since an empty visit counts as
    // expired.
    return [visit = visit(), step = std::move(step)] {
        if (!visit.expired() && step) step();
    };
}

ui::UIObject* UIPageBase::Child(const std::string& path) const {
    return m_View ? m_View->GetChildByPath(path) : nullptr;
}

ui::TextField* UIPageBase::TextAt(const std::string& path) const {
    ui::UIObject* child = Child(path);
    return child ? child->AsTextField() : nullptr;
}

void UIPageBase::OnClick(const std::string& path, std::function<void(ui::EventContext&)> handler) const {
    if (ui::UIObject* child = Child(path)) child->AddClickListener(std::move(handler));
}

}  // namespace frame
