/*
 * Keeps the process-wide application settings in one state object that the static accessors read
 * and change. Folder setters store absolute paths, and two of the folder getters fill in a default
 * on the first read that finds nothing set. Quit only records a flag and an exit code, so the loop
 * has to poll for them.
 */
#include "engine/application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace {
struct AppState {
    std::string persistent;
    std::string resources;
    std::string streaming;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    int targetFrameRate = 60;
    float shake = 0.0f;
    bool quit = false;
    int exitCode = 0;
};
AppState& S() {
    static AppState s;  // the process's own: its folders, platform and exit code
    return s;
}

// Folders are kept absolute: they become file URLs and outlive any change of the working folder.
std::string Absolute(std::string path) {
    // Empty stays empty, which the getters with a default take as "not set".
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) return path;
    // "/data/quiz/" has an empty last part and becomes "/data/quiz"; "/" has no relative part and
    // is left alone.
    if (full.filename().empty() && full.has_relative_path()) full = full.parent_path();  // no trailing '/'
    return full.string();
}

// An empty variable counts as unset. The last fallback is relative, so the working folder at first
// use decides where it lands.
std::string DefaultPersistent() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quizbolt";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quizbolt";
    return "quizbolt-data";
}
}  // namespace

const std::string& Application::persistentDataPath() {
    if (S().persistent.empty()) S().persistent = Absolute(DefaultPersistent());
    return S().persistent;
}
void Application::SetPersistentDataPath(std::string path) { S().persistent = Absolute(std::move(path)); }

const std::string& Application::resourcesPath() { return S().resources; }
void Application::SetResourcesPath(std::string path) { S().resources = Absolute(std::move(path)); }

const std::string& Application::streamingAssetsPath() {
    // The derived folder is stored, so a later change of the resources folder does not move it.
    if (S().streaming.empty() && !S().resources.empty()) S().streaming = S().resources + "/StreamingAssets";
    return S().streaming;
}
void Application::SetStreamingAssetsPath(std::string path) { S().streaming = Absolute(std::move(path)); }

RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform platform) { S().platform = platform; }
std::string Application::version() { return QUIZBOLT_VERSION; }

std::string Application::allScenesBundleName() { return QUIZBOLT_ALL_SCENES_BUNDLE; }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

void Application::Vibrate() {
    Log::Info("vibrate");
    // Restarts the shake at a quarter of a second; repeated calls do not add up.
    S().shake = 0.25f;
}
float& Application::shakeRemaining() { return S().shake; }

void Application::Quit(int code) {
    S().quit = true;
    S().exitCode = code;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
void Application::ResetQuit() {
    S().quit = false;
    S().exitCode = 0;
}

}  // namespace engine
