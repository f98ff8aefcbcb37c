/*
 * Turns a resource path into a file below the resources root and loads it as text, bytes, JSON or
 * an engine object. The loaders find their file through Locate, and its empty result is how a
 * missing file is reported upward. Templates alone are cached, per world; the other loaders keep
 * nothing here between calls.
 */
#include "engine/resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/texture.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Tried in this order, so menu.json wins over menu.txt when both exist.
const char* kPreferred[] = {".json", ".txt", ".lua", ".bytes", ".wav", ".ogg", ".png", ".jpg"};

struct Templates {
    std::map<std::string, std::shared_ptr<Template>> byPath;
};
std::map<std::string, std::shared_ptr<Template>>& TemplateCache() { return World::Current().Owned<Templates>().byPath; }

std::optional<std::string> ReadFile(const std::string& file) {
    // Binary mode keeps the bytes unchanged, which LoadBytes relies on because it goes through
    // LoadText.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::optional<std::string> Resources::Locate(const std::string& path) {
    const std::string& root = Application::resourcesPath();
    if (root.empty() || path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    fs::path full = fs::path(root) / path;
    // Given an error code, these checks treat a file system failure as not found instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) return full.string();
    fs::path dir = full.parent_path();
    std::string stem = full.filename().string();
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    for (const char* ext : kPreferred) {
        // The extension is appended, not swapped in: "menu.v2" looks for menu.v2.json.
        fs::path candidate = dir / (stem + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // With none of the preferred extensions present, a file with the same stem and another
    // extension matches. Directory order is unspecified, so two such files leave the choice open.
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().stem() == stem) return entry.path().string();
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Locate(path);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(const std::string& path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto text = LoadText(path);
    if (!text) return Log::Failure("resource " + path + " not found", std::nullopt);
    std::string why;
    auto j = ParseJson(*text, why);
    if (!j) Log::Error("resource " + path + (why.empty() ? " is not valid JSON" : ": " + why));
    return j;
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& path) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = LoadText(path);
    if (!text) return Log::Failure("template " + path + " not found", nullptr);
    auto t = Template::Parse(*text, path);
    // Only a successful parse is stored, so a missing or bad template is looked up again on the
    // next request.
    if (t) cache[path] = t;
    return t;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& path) {
    auto file = Locate(path);
    if (!file) return nullptr;
    return AudioClip::FromFile(*file, fs::path(path).filename().string());
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    auto file = Locate(path);
    if (!file) return nullptr;
    return Texture::FromFile(*file);
}

// Templates still held elsewhere live on through their shared pointers; later loads parse the file
// anew.
void Resources::ClearCache() { TemplateCache().clear(); }

}  // namespace engine
