#pragma once
// The development overlays' screen pixels, placed from the top left of the screen like an
// immediate-mode GUI's rectangles, drawn by the engine's screen-space UI on a canvas of their own.
#include <string>

#include "engine/canvas.h"
#include "engine/engine_ui.h"

namespace services::overlay_gui {

// A canvas child of owner's object (so it goes with it), one pixel per screen pixel, over
// the game's own canvases.
engine::GameObject* MakeCanvas(engine::GameObject& owner, const std::string& name);
// A rectangle of the canvas given from the screen's top left.
engine::GameObject* MakeRect(engine::GameObject& canvas, const std::string& name, const engine::Rect& topLeft);

engine::Text* Label(engine::GameObject& canvas, const std::string& name, const engine::Rect& topLeft, int fontSize,
                    bool bold, engine::TextAnchor alignment);
// A one-line text field whose edits are not kept: it shows what the overlay sets.
engine::InputField* TextField(engine::GameObject& canvas, const std::string& name, const engine::Rect& topLeft);

}  // namespace services::overlay_gui
