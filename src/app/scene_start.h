#pragma once
// --scene: a development scene, or a scene out of a scene bundle, opened instead of the game.
#include <string>

namespace app {

// Loads the scene named name (registered or in the resources) at once; false (logged) when
// there is none. With bundleWhere (a folder or a base URL) the scene comes from the all-scenes
// bundle there: the first of its scene paths that contains name, as GameUtils::LoadABScene
// finds it, loaded as a built-in scene is; when there is no such bundle or scene the run ends
// with an error line and exit status 1.
bool StartScene(const std::string& name, const std::string& bundleWhere);

}  // namespace app
