#pragma once
// A component with the flags and steps of a page: shown, playing, a name and a view.
#include <memory>
#include <string>

#include "frame/base.h"

namespace ui {
class UIComponent;
}

namespace frame {

class BaseUI : public Base {
public:
    bool m_IsShow = false;
    std::string m_name;

    virtual void Init() {}
    virtual void Show(bool isshow) { m_IsShow = isshow; }
    // Takes the view off the UI root; the view itself stays alive.
    virtual void Close();
    virtual void StartPlay() { m_IsPlaying = true; }
    virtual void Clear() {}
    virtual void UpDateUI() {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& value) { m_name = value; }
    bool GetIsShow() const { return m_IsShow; }
    void StopPlay() { m_IsPlaying = false; }
    bool GetIsPlaying() const { return m_IsPlaying; }

protected:
    bool m_IsPlaying = false;
    std::shared_ptr<ui::UIComponent> m_View;
};

}  // namespace frame
