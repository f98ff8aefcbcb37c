#include "app/front_end.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace app {

int Main(int argc, char** argv) {
    int frames = -1;
    double dt = 1.0 / 60.0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--dt" && i + 1 < argc) dt = std::atof(argv[++i]);
        else if (a == "--data-dir" && i + 1 < argc) engine::Application::SetPersistentDataPath(argv[++i]);
        else if (a == "--resources" && i + 1 < argc) engine::Application::SetResourcesPath(argv[++i]);
    }
    engine::PlayerPrefs::Open(engine::Application::persistentDataPath());
    engine::World world;
    for (int f = 0; frames < 0 || f < frames; ++f) {
        world.Frame(dt);
        if (engine::Application::quitRequested()) break;
    }
    engine::PlayerPrefs::Save();
    return engine::Application::exitCode();
}

}  // namespace app
