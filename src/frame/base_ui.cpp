/*
 * Closes a page by taking its view, if any, off the UI root.
 */
#include "frame/base_ui.h"

#include "ui/root.h"

namespace frame {

void BaseUI::Close() {
    if (m_View) ui::UIRoot::inst().RemoveChild(m_View.get());
}

}  // namespace frame
