#pragma once
// Built-in resources, loaded by path without extension under Application::resourcesPath()
// ("JSON/GameResources" finds JSON/GameResources.json).
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Template;
class AudioClip;
class Texture;

class Resources {
public:
    // The file a resource path names, or empty. An exact file name also matches.
    static std::optional<std::string> Locate(const std::string& path);
    static bool Exists(const std::string& path) { return Locate(path).has_value(); }

    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path);
    // Empty and a log line when missing or not JSON.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    // Cached per path; empty and a log line on bad input.
    static std::shared_ptr<Template> LoadTemplate(const std::string& path);
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);

    static void ClearCache();
};

}  // namespace engine
