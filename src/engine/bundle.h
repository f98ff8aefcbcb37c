#pragma once
// Resource bundles: zip archives (".ab") whose entries are assets, found by file name without
// extension, case-insensitively. The platform manifest is a bundle named by the platform word
// holding the asset "AssetBundleManifest": JSON
//   { "bundles": { "ui/quizbolt.ab": { "hash": "<32 hex digits>", "dependencies": ["..."] }, ... } }
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Template;
class AudioClip;
class Texture;

class AssetBundle {
public:
    // Empty and a log line when the file or bytes are not a zip archive.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<unsigned char> bytes, std::string name);
    ~AssetBundle();

    const std::string& name() const { return name_; }
    // Asset names (entry file names without extension, as stored).
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;  // entries under "Scenes/" or ending ".scene.json"
    bool Contains(const std::string& asset) const;
    // The first asset, when the bundle has one main asset.
    std::string mainAsset() const;

    std::optional<std::string> LoadText(const std::string& asset) const;
    std::optional<std::vector<unsigned char>> LoadBytes(const std::string& asset) const;
    std::shared_ptr<Template> LoadTemplate(const std::string& asset) const;
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& asset) const;
    std::shared_ptr<Texture> LoadTexture(const std::string& asset) const;

    // After Unload the bundle reads as empty.
    void Unload(bool unloadAllLoadedObjects = false);
    bool released() const { return released_; }

private:
    AssetBundle() = default;
    std::optional<std::string> EntryFor(const std::string& asset) const;
    std::string name_;
    std::vector<unsigned char> bytes_;
    void* zip_ = nullptr;                        // the open archive
    std::map<std::string, std::string> entries_;  // lower-case asset name -> entry name
    std::vector<std::string> assetNames_;
    bool released_ = false;
};

class AssetBundleManifest {
public:
    // Reads the asset "AssetBundleManifest" of a manifest bundle; empty and a log line on bad input.
    static std::shared_ptr<AssetBundleManifest> FromBundle(const AssetBundle& bundle);
    static std::shared_ptr<AssetBundleManifest> Parse(const std::string& json, const std::string& origin);

    std::vector<std::string> GetAllAssetBundles() const;
    // 32 hexadecimal digits; empty for an unknown bundle.
    std::string GetAssetBundleHash(const std::string& bundle) const;
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every bundle it needs, nearest first, each once; cycles are cut.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

    std::string ToJson() const;
    void Add(const std::string& bundle, const std::string& hash, std::vector<std::string> dependencies);

private:
    struct Entry {
        std::string hash;
        std::vector<std::string> dependencies;
    };
    std::map<std::string, Entry> bundles_;
};

}  // namespace engine
