#pragma once
// Loads a UI package from the downloaded bundle of that path, falling back to the built-in one.
#include <functional>
#include <string>

#include "engine/routine.h"

namespace frame {

// finish (when given) is called once: true when the package came from the bundle.
engine::Routine LoadUIPackageRoutine(std::string _path, std::function<void(bool)> finish);

}  // namespace frame
