#pragma once
// SDL for the run, started where it is first needed: a window starts it, with video, before it
// opens; a headless run only when a control script pushes a window event. A headless start thus
// never loads the library (screenshots draw on software surfaces, which need no start).
#include <string>

namespace app::sdl_session {

// Starts SDL, with video for a window or else its event queue only, unless it runs already;
// false and the reason when it cannot start.
bool Start(bool video, std::string& error);
// Whether it has been started (never starts it).
bool Started();
// Ends it, when it was started.
void Quit();

}  // namespace app::sdl_session
