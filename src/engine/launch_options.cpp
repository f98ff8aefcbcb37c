/*
 * Hands out the current world's own LaunchOptions by reference.
 */
#include "engine/launch_options.h"

#include "engine/world.h"

namespace engine {

LaunchOptions& LaunchOptions::Current() { return World::Current().Owned<LaunchOptions>(); }

}  // namespace engine
