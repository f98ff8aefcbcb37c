#pragma once
// What the control channel reaches of the engine UI: the objects of the loaded scenes by their
// path from the scene root ("WSConsole/Connect"), as "scene:PATH".
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The object at a path from a root of the loaded scenes, hidden ones included; null and the
// reason in error when there is none.
engine::GameObject* FindSceneObject(const std::string& path, std::string& error);

// One line: every object under root (every root of the loaded scenes when null) as
// "path:Kinds" with its text as a JSON string and "(hidden)" when inactive, comma-separated.
std::string SceneTreeText(engine::GameObject* root);

// The text of a label or an input field; false when the object has neither.
bool SceneObjectText(engine::GameObject& object, std::string& text);

// Clicks the object as a pointer would (a button runs, an input field takes the keyboard);
// the reason in error when it cannot be clicked.
bool ClickSceneObject(engine::GameObject& object, std::string& error);

}  // namespace app
