#pragma once
// --preview Package/Component: the component alone on the UI root, named after itself, sized to
// the screen when it is a page. Every button logs its taps ("Preview click: MainMenu.btn_rank")
// so a script can see that clicks arrive.
#include <string>

namespace app {
// False (and an error line) when the package or component cannot be made.
bool StartPreview(const std::string& packageAndComponent);
}
