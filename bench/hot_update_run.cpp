// One step of the hot update as a whole process, for bench/run to time side by side with its
// peer tool. The log is on, as in the game (bench/run sends it to /dev/null).
//
//   hot_update_run update DATA_DIR REMOTE_BASE   one pass: check, download, record, manifest
//   hot_update_run check DATA_DIR REMOTE_BASE    the version-file check alone
//   hot_update_run unzip ARCHIVE FOLDER          UnZipAllFiles of a first-run package
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/hot_update.h"
#include "content/register_components.h"
#include "engine/application.h"
#include "engine/launch_options.h"
#include "engine/register_components.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"

namespace fs = std::filesystem;

namespace {

std::string Resources() {
    const char* given = std::getenv("QUIZBOLT_RESOURCES");
    return given ? given : (fs::path(__FILE__).parent_path().parent_path() / "resources").string();
}

// Frames as the headless front end runs them: fixed steps, waiting on running transfers.
bool RunUntil(engine::World& world, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        world.Frame(1.0 / 60.0);
        engine::WebRequest::WaitForActivity(5);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: hot_update_run update|check DATA_DIR REMOTE_BASE | unzip ARCHIVE FOLDER\n");
        return 2;
    }
    const std::string mode = argv[1];
    engine::World world;  // the launch options and the content's registration live in it
    engine::Application::SetPersistentDataPath(mode == "unzip" ? fs::path(argv[3]).string() : argv[2]);
    engine::Application::SetResourcesPath(Resources());
    if (mode != "unzip") engine::LaunchOptions::Current().remoteBase = argv[3];
    engine::RegisterComponents();
    content::RegisterComponents();
    auto view = engine::Resources::LoadTemplate("Prefabs/HotUpdate");
    engine::GameObject* go = view ? view->Instantiate(nullptr, false) : nullptr;
    content::HotUpdate* hot = go ? go->GetComponent<content::HotUpdate>() : nullptr;
    if (!hot) return 1;
    bool done = false;
    if (mode == "update") {
        hot->CheckUpdateClick([&] { done = true; });
    } else if (mode == "check") {
        hot->StartCoroutine(hot->CheckVersionFile([&] { done = true; }));
    } else if (mode == "unzip") {
        auto run = [](content::HotUpdate* h, std::string archive, std::string folder, bool* flag) -> engine::Routine {
            co_await h->UnZipAllFiles(std::move(archive), std::move(folder));
            *flag = true;
        };
        hot->StartCoroutine(run(hot, argv[2], argv[3], &done));
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    return RunUntil(world, [&] { return done; }) ? 0 : 1;
}
