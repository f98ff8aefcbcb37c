/*
 * Ends the page's visit, then detaches its view from the root.
 */
#include "frame/page_state.h"

#include "ui/root.h"

namespace frame {

void PageState::Close() {
    visit_.reset();
    if (m_View && m_View->parent() == &ui::UIRoot::inst()) ui::UIRoot::inst().RemoveChild(m_View.get());
}

}  // namespace frame
