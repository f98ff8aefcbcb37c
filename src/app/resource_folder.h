#pragma once
// Where the built-in resources are when --resources does not say.
#include <string>

namespace app {

// Beside an installed executable: <prefix>/share/quizbolt for <prefix>/bin/quizbolt, wherever
// the tree was moved. An executable still in its build folder uses the source tree's resources.
std::string DefaultResources();

}  // namespace app
