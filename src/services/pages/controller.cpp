/*
 * Refuses a null view and reads the page type and an object reference from the template's fields.
 */
#include "services/pages/controller.h"

#include "engine/log.h"
#include "engine/template.h"

namespace services {

void Controller::SetView(frame::View* _view) {
    if (!_view) return engine::Log::Error("_view is null ");
    m_View = engine::Ref<frame::View>(_view);
}

void Controller::ReadFields(const engine::Fields& fields) {
    // Starts from the current type, which stays if Get leaves the int alone.
    int type = static_cast<int>(m_type);
    fields.Get("m_type", type);
    m_type = static_cast<UIType>(type);
    fields.GetRef("m_GameObject", m_GameObject);
}

}  // namespace services
