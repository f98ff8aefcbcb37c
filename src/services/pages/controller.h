#pragma once
// A page of the template page framework: a component on the page's template that owns the
// page's view and model. The template gives its page type ("m_type"); Init of a concrete
// controller sets up the view and the model.
#include <memory>

#include "engine/object.h"
#include "frame/model.h"
#include "frame/view.h"
#include "services/pages/game_define_pages.h"

namespace services {

class Controller : public engine::Component {
public:
    using UIType = game::GameDefine::UIType;

    virtual void Init() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;

    UIType Type() const { return m_type; }
    void SetType(UIType type) { m_type = type; }

    void SetModel(std::shared_ptr<frame::Model> _model) { m_Model = std::move(_model); }
    const std::shared_ptr<frame::Model>& GetModel() const { return m_Model; }
    // A missing view is refused with an error line; the old one stays.
    void SetView(frame::View* _view);
    frame::View* GetView() const { return m_View.get(); }
    // True when both the view and the model are set.
    bool CheckEmpty() const { return m_View && m_Model; }

    void ReadFields(const engine::Fields& fields) override;  // "m_type": the type's value

protected:
    UIType m_type = UIType::None;
    engine::Ref<engine::GameObject> m_GameObject;  // kept for the concrete pages; the framework does not read it
    std::shared_ptr<frame::Model> m_Model;
    engine::Ref<frame::View> m_View;
};

}  // namespace services
