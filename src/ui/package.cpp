/*
 * Loads UI packages from JSON documents and builds objects from them by name or url. Both
 * AddPackage forms find the document text and an image loader for their source, then meet in
 * AddPackageFromJson, which checks the document and puts the package in the current world's
 * registry. The creating calls look the package up there and hand the component to PackageBuilder,
 * while images are loaded on first request and cached in the package.
 */
#include "ui/package.h"

#include <filesystem>

#include "engine/bundle.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/strings.h"
#include "engine/world.h"
#include "ui/package_budget.h"
#include "ui/package_builder.h"

namespace ui {
namespace {

// The packages added in the running world go with it.
struct PackageRegistry {
    // The map owns the packages through pointers, so the raw UIPackage pointers handed out stay
    // valid as other packages are added, until their own package is removed or the registry goes.
    std::map<std::string, std::unique_ptr<UIPackage>> packages;
};

std::map<std::string, std::unique_ptr<UIPackage>>& Registry() {
    return engine::World::Current().Owned<PackageRegistry>().packages;
}

// "ui://Package/item" -> {Package, item}.
bool SplitUrl(const std::string& url, std::string& package, std::string& item) {
    const std::string scheme = "ui://";
    if (url.rfind(scheme, 0) != 0) return false;
    size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos) return false;
    package = url.substr(scheme.size(), slash - scheme.size());
    item = url.substr(slash + 1);
    return !package.empty() && !item.empty();
}

std::string LowerStem(const std::string& file) { return engine::AsciiLower(std::filesystem::path(file).stem().string()); }

}  // namespace

UIPackage* UIPackage::AddPackage(const std::string& resourcePath) {
    auto file = engine::Resources::Locate(resourcePath);
    auto text = engine::Resources::LoadText(resourcePath);
    if (!file || !text) {
        return engine::Log::Failure("UI package " + resourcePath + " not found in the resources", nullptr);
    }
    std::filesystem::path folder = std::filesystem::path(*file).parent_path();
    // The folder is captured by value because the package keeps this loader and calls it long
    // after AddPackage has returned. Image names are relative to the document's folder.
    return AddPackageFromJson(*text, resourcePath, [folder](const std::string& image) {
        return engine::Texture::FromFile((folder / image).string());
    });
}

UIPackage* UIPackage::AddPackage(const engine::AssetBundle& bundle) {
    std::string main = LowerStem(bundle.name());
    std::optional<std::string> text;
    for (const std::string& asset : bundle.GetAllAssetNames()) {
        // The document is the asset that shares the bundle's name, ignoring case, folder and last
        // extension: "ui/Main.json" matches a bundle called "main". If its text can't be read, the
        // search by content below takes over.
        if (LowerStem(asset) != main) continue;
        text = bundle.LoadText(asset);
        break;
    }
    if (!text) {  // else the first asset that is a package document
        for (const std::string& asset : bundle.GetAllAssetNames()) {
            auto t = bundle.LoadText(asset);
            if (!t) continue;
            std::string why;
            auto j = engine::ParseJson(*t, why);
            if (j && j->is_object() && j->contains("components")) {
                text = t;
                break;
            }
        }
    }
    if (!text) {
        return engine::Log::Failure("UI package bundle " + bundle.name() + " holds no package document", nullptr);
    }
    const engine::AssetBundle* source = &bundle;  // used only while the package is added
    std::map<std::string, std::shared_ptr<engine::Texture>> images;
    UIPackage* package = AddPackageFromJson(*text, bundle.name(), [source](const std::string& image) {
        // The bundle is asked by bare name, so "img/logo.png" is looked up as "logo".
        auto bytes = source->LoadBytes(std::filesystem::path(image).stem().string());
        return bytes ? engine::Texture::FromBytes(std::move(*bytes), image) : nullptr;
    });
    if (package) {
        // The bundle may be released after this call: keep the images now.
        for (auto& [name, file] : package->imageFiles_) package->GetImage(name);
        package->imageLoader_ = nullptr;
    }
    return package;
}

UIPackage* UIPackage::AddPackageFromJson(const std::string& json, const std::string& origin, ImageLoader imageLoader) {
    std::string why;
    auto parsed = engine::ParseJson(json, why);
    if (!parsed || !parsed->is_object()) {
        return engine::Log::Failure("UI package " + origin + (why.empty() ? " is not a JSON object" : ": " + why), nullptr);
    }
    nlohmann::json& doc = *parsed;
    if (!doc.contains("components") || !doc["components"].is_object()) {
        return engine::Log::Failure("UI package " + origin + " has no \"components\" object", nullptr);
    }
    // Checked before the value() call below, which throws when the key exists with another type. A
    // missing name is fine: the stem of the origin stands in, so "UI/Main" gives "Main".
    if (doc.contains("name") && !doc["name"].is_string()) {
        return engine::Log::Failure("UI package " + origin + ": \"name\" is not a string", nullptr);
    }
    std::string name = doc.value("name", std::filesystem::path(origin).stem().string());
    auto& registry = Registry();
    // The first package of a name wins: adding it again returns the existing one and ignores the
    // new document and its loader.
    if (auto it = registry.find(name); it != registry.end()) return it->second.get();

    auto package = std::unique_ptr<UIPackage>(new UIPackage());
    package->name_ = name;
    for (auto& [component, definition] : doc["components"].items()) {
        if (!definition.is_object()) {
            engine::Log::Error("UI package " + name + ": component \"" + component + "\" is not an object");
            continue;
        }
        package->components_[component] = definition;
    }
    // An empty string means the components are within the budget. The check comes before the
    // package enters the registry, so a refused one is destroyed on return and can't be found by
    // name.
    if (std::string over = OverObjectBudget(package->components_); !over.empty()) {
        return engine::Log::Failure("UI package " + name + " refused: " + over, nullptr);
    }
    if (doc.contains("images") && doc["images"].is_object())
        for (auto& [image, file] : doc["images"].items())
            if (file.is_string()) package->imageFiles_[image] = file.get<std::string>();
    package->imageLoader_ = std::move(imageLoader);
    // Taken before the move on the next line leaves package empty.
    UIPackage* raw = package.get();
    registry[name] = std::move(package);
    engine::Log::Info("UI package " + name + " added from " + origin);
    return raw;
}

UIPackage* UIPackage::GetByName(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.get();
}

// Destroys the package, so pointers from AddPackage or GetByName must not be used afterwards. An
// unknown name does nothing.
void UIPackage::RemovePackage(const std::string& name) { Registry().erase(name); }
void UIPackage::RemoveAllPackages() { Registry().clear(); }

std::shared_ptr<UIObject> UIPackage::CreateObject(const std::string& package, const std::string& component) {
    UIPackage* p = GetByName(package);
    if (!p) {
        return engine::Log::Failure("UI package " + package + " is not loaded (creating " + component + ")", nullptr);
    }
    return p->Create(component);
}

std::shared_ptr<UIObject> UIPackage::CreateObjectFromURL(const std::string& url) {
    std::string package, item;
    if (!SplitUrl(url, package, item)) return engine::Log::Failure("not a UI package url: " + url, nullptr);
    return CreateObject(package, item);
}

std::shared_ptr<engine::Texture> UIPackage::GetImageByURL(const std::string& url) {
    std::string package, item;
    // Quiet, unlike CreateObjectFromURL: a loader's url may also be a plain resource path, so
    // another form is no error here.
    if (!SplitUrl(url, package, item)) return nullptr;
    UIPackage* p = GetByName(package);
    return p ? p->GetImage(item) : nullptr;
}

std::vector<std::string> UIPackage::componentNames() const {
    std::vector<std::string> names;
    for (auto& [name, definition] : components_) names.push_back(name);
    return names;
}

std::shared_ptr<engine::Texture> UIPackage::GetImage(const std::string& image) const {
    if (auto it = images_.find(image); it != images_.end()) return it->second;
    auto file = imageFiles_.find(image);
    if (file == imageFiles_.end() || !imageLoader_) return nullptr;
    auto texture = imageLoader_(file->second);
    if (!texture) engine::Log::Error("UI package " + name_ + ": image \"" + image + "\" (" + file->second + ") is missing");
    // A failed load is cached as null too, so a missing image is tried and logged once rather than
    // on each request.
    images_[image] = texture;
    return texture;
}

std::shared_ptr<UIObject> UIPackage::Create(const std::string& component) const {
    return PackageBuilder(*this).Build(component);
}

// The result points into the package's own table and is valid only while the package lives; an
// unknown component gives null.
const nlohmann::json* UIPackage::ComponentDesc(const std::string& component) const {
    auto it = components_.find(component);
    return it == components_.end() ? nullptr : &it->second;
}

}  // namespace ui
