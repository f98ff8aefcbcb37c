#include "app/launch.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "boot/register_components.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Progress, settings and downloads all live in the persistent folder: without it nothing a
// player does could be kept, so the game does not start.
bool PersistentFolderWritable() {
    const std::string& folder = engine::Application::persistentDataPath();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path probe = fs::path(folder) / ".quizbolt-write-check";
    bool ok = !ec && std::ofstream(probe).good();
    std::string why = ec ? ec.message() : std::strerror(errno);
    fs::remove(probe, ec);
    if (!ok)
        engine::Log::Error("quizbolt: the persistent folder " + folder + " cannot be written (" + why +
                           "); choose another with --data-dir");
    return ok;
}

// The built-in resources the game cannot run without; the others are optional by design.
bool BuiltInResourcesPresent() {
    const std::string& folder = engine::Application::resourcesPath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return engine::Log::Failure("quizbolt: the built-in resources folder " + folder + " does not exist; set it with --resources");
    }
    for (const char* needed : {"Scenes/Boot", "Scenes/GameScene", "UI/Quizbolt"}) {
        std::optional<std::string> text = engine::Resources::LoadText(needed);
        std::string what = std::string("quizbolt: the built-in resource ") + needed;
        if (!text) return engine::Log::Failure(what + " is missing from " + folder);
        if (!nlohmann::json::accept(*text)) {
            return engine::Log::Failure(what + " in " + folder + " is damaged (not JSON)");
        }
    }
    return true;
}

}  // namespace

void LaunchGame() {
    if (!PersistentFolderWritable() || !BuiltInResourcesPresent()) return engine::Application::Quit(1);
    boot::RegisterComponents();
    if (!engine::World::Current().scenes().LoadScene("Boot")) engine::Application::Quit(1);
}

}  // namespace app
