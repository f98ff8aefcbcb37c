/*
 * Loads a UI package in a coroutine: it requests the bundle named by the lower-cased path plus
 * ".ab" and registers the package inside. A failed request, an absent bundle or one without a
 * usable package ends in UseBuiltIn().
 */
#include "frame/ui_package_loader.h"

#include "engine/application.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/strings.h"
#include "engine/web.h"
#include "helpers/build_path.h"
#include "ui/package.h"

namespace frame {
namespace {

void UseBuiltIn(const std::string& path, const std::function<void(bool)>& finish) {
    ui::UIPackage::AddPackage(path);
    // False says the bundle was not used, not that the built-in package failed to load.
    if (finish) finish(false);
}

}  // namespace

// Both parameters are by value because the coroutine needs them after the co_await, when the
// caller's arguments may be gone.
engine::Routine LoadUIPackageRoutine(std::string _path, std::function<void(bool)> finish) {
    std::string url = helpers::BuildPath::_Instance().WWWResourceFolder() + engine::AsciiLower(_path) + ".ab";
    engine::Log::Info("url:" + url);
    if (engine::Application::platform() != engine::RuntimePlatform::Android) url = "file:///" + url;

    auto request = engine::WebRequest::GetAssetBundle(url);
    co_await request->Send();
    if (request->result() != engine::WebResult::Success) {
        engine::Log::Info("Error:" + request->error());
        UseBuiltIn(_path, finish);
        co_return;
    }
    auto bundle = request->assetBundle();
    if (!bundle) {
        engine::Log::Warning("no UI bundle at " + url + ": build the asset bundles first");
        UseBuiltIn(_path, finish);
        co_return;
    }
    if (!ui::UIPackage::AddPackage(*bundle)) {
        engine::Log::Warning("the UI bundle " + url + " holds no usable package; using the built-in one");
        UseBuiltIn(_path, finish);
        co_return;
    }
    if (finish) finish(true);
}

}  // namespace frame
