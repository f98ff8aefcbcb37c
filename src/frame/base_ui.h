#pragma once
// A scene component with the flags and steps of a page: shown, playing, a name and a view.
#include "frame/base.h"
#include "frame/page_state.h"

namespace frame {

class BaseUI : public Base, public PageState {};

}  // namespace frame
