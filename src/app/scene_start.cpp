/*
 * Opens a scene either directly by name through the current world or out of a scene bundle found
 * under a folder or base URL. The direct path answers at once with success or a logged failure.
 * The bundle path only starts the load and answers true; a lookup callback then loads the scene
 * found, or logs the reason and quits with status 1.
 */
#include "app/scene_start.h"

#include <filesystem>
#include <optional>

#include "boot/register_components.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "services/general/game_utils.h"

namespace app {

bool StartScene(const std::string& name, const std::string& bundleWhere) {
    boot::RegisterComponents();
    if (bundleWhere.empty()) {
        return engine::World::Current().scenes().LoadScene(name) || engine::Log::Failure("no scene named " + name);
    }
    // A folder on disk is read by its absolute path, as the web layer reads bare paths.
    std::string where = bundleWhere;
    // A base URL, known by its "://", is kept as given.
    if (where.find("://") == std::string::npos) where = std::filesystem::absolute(where).lexically_normal().string();
    while (where.size() > 1 && where.back() == '/') where.pop_back();
    const std::string bundle = where + "/" + engine::Application::allScenesBundleName();

    // The loader outlives the scene it replaces, so its routines call back.
    engine::GameObject* holder = engine::GameObject::Create("GameUtils");
    engine::GameObject::DontDestroyOnLoad(holder);
    auto* utils = holder->AddComponent<services::GameUtils>();
    engine::Log::Info("scene " + name + ": loading " + bundle);
    utils->LoadABScene(name, [utils, name, bundle](const std::optional<std::string>& path) {
        if (!path || path->empty()) {
            // No value means the bundle itself was missing; an empty string means it held no
            // matching scene.
            engine::Log::Error(!path ? "no scene bundle at " + bundle : "no scene named " + name + " in " + bundle);
            engine::Application::Quit(1);
            return;
        }
        engine::Log::Info("scene " + name + ": " + *path + " of " + bundle);
        utils->LoadScene(*path, [name] { engine::Log::Info("scene " + name + ": loaded"); });
    }, where);
    return true;
}

}  // namespace app
