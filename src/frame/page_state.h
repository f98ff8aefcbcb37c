#pragma once
// What every page has, in the scene or on the UI root: shown and playing flags, a name, a view
// and the steps a page manager runs.
#include <memory>
#include <string>

namespace ui {
class UIComponent;
}

namespace frame {

class PageState {
public:
    virtual ~PageState() = default;

    virtual void Init() {}
    virtual void Show(bool isshow) { m_IsShow = isshow; }
    // Takes the view off the UI root when it is there; the view itself stays alive.
    virtual void Close();
    virtual void StartPlay() { m_IsPlaying = true; }
    virtual void Clear() {}
    virtual void UpDateUI() {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& value) { m_name = value; }
    bool GetIsShow() const { return m_IsShow; }
    void StopPlay() { m_IsPlaying = false; }
    bool GetIsPlaying() const { return m_IsPlaying; }
    // Lives from the page's opening until its close: an answer that arrives later (an ad's, a
    // delayed step's) holds this and finds it gone.
    std::weak_ptr<const void> visit() const { return visit_; }

    bool m_IsShow = false;
    std::string m_name;

protected:
    bool m_IsPlaying = false;
    std::shared_ptr<ui::UIComponent> m_View;
    std::shared_ptr<const void> visit_;
};

}  // namespace frame
