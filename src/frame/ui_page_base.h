#pragma once
// The base of every UI page: flags, a name, and the view it builds from the package "Quizbolt".
#include <functional>
#include <memory>
#include <string>

#include "frame/page_state.h"

namespace ui {
class UIObject;
class UIComponent;
class TextField;
struct EventContext;
}  // namespace ui

namespace frame {

class UIPageBase : public PageState {
public:
    UIPageBase() = default;
    ~UIPageBase() override;
    UIPageBase(const UIPageBase&) = delete;
    UIPageBase& operator=(const UIPageBase&) = delete;

    ui::UIComponent* view() const { return m_View.get(); }

protected:
    // Builds a fresh view from the package component of that name, named after it: batching on,
    // the root's size (kept in step with the root when followRoot), initLine logged, added on top
    // of the root. Without the component the page has no view and goes on without children.
    void CreateView(const std::string& component, const std::string& initLine, bool followRoot = true);
    // The step, run only while this opening of the page lasts: a closed or reopened page never
    // acts on a late callback.
    std::function<void()> WhileOpen(std::function<void()> step) const;
    // Children of the current view by dotted path; null without a view or child.
    ui::UIObject* Child(const std::string& path) const;
    ui::TextField* TextAt(const std::string& path) const;
    // Attaches a click handler when the child exists.
    void OnClick(const std::string& path, std::function<void(ui::EventContext&)> handler) const;
};

}  // namespace frame
