/*
 * Finds the built-in resources from the place of the running executable.
 */
#include "app/resource_folder.h"

#include <filesystem>

namespace app {

namespace fs = std::filesystem;

std::string DefaultResources() {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    fs::path installed = exe.parent_path().parent_path() / "share" / "quizbolt";
    if (fs::is_directory(installed, ec)) return installed.string();
    // Compares the folders on disk, not their spelling, so another path to the same build folder
    // still matches.
    if (fs::equivalent(exe.parent_path(), QUIZBOLT_BUILD_APP_DIR, ec)) return QUIZBOLT_SOURCE_RESOURCES;
    return installed.string();  // missing: the start names it
}

}  // namespace app
