#pragma once
// Resource bundles: zip archives (".ab") whose file entries are assets.
//
// An asset is found case-insensitively by any of: its entry path ("UI/Quizbolt.json"), the entry
// path without extension ("UI/Quizbolt"), its file name ("Quizbolt.json") or its file name
// without extension ("Quizbolt"). When two entries share a key the first in the archive wins.
// Loaded assets are independent copies: they stay alive after the bundle is unloaded.
//
// The platform manifest is a bundle named by the platform word holding the asset
// "AssetBundleManifest", a JSON text:
//   { "bundles": { "ui/quizbolt.ab": { "hash": "<32 hex digits>", "dependencies": ["..."] }, ... } }
// "dependencies" lists direct dependencies and may be left out. ToJson writes this format with
// sorted keys and a two-space indent, so equal manifests give equal bytes.
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace engine {

class Template;
class AudioClip;
class Texture;

class AssetBundle {
public:
    // Asked about the bytes of every bundle read from a file (LoadFromFile, and file URLs of
    // web requests) before it opens: an answer that is not empty refuses the bundle, and is
    // its error line. The higher modules install one per world (the installed release's check).
    using FileCheck = std::function<std::string(const std::string& path, std::string_view bytes)>;
    static void SetFileCheck(FileCheck check);
    // True when the running world's check lets the file's bytes open (an error line otherwise).
    static bool FilePasses(const std::string& path, std::string_view bytes);

    // Empty and an error line when the file cannot be read or is not a zip archive.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<unsigned char> bytes, std::string name);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& name() const { return name_; }
    // Asset names: file names without extension, as stored, in archive order.
    std::vector<std::string> GetAllAssetNames() const;
    // Entry paths under "Scenes/" or ending in ".scene.json", in archive order.
    std::vector<std::string> GetAllScenePaths() const;
    static bool IsScenePath(const std::string& entry);
    bool Contains(const std::string& asset) const;
    // The first asset in archive order; empty when the bundle holds none.
    std::string mainAsset() const;

    // Empty and a warning line when the asset is missing; empty without a line once released.
    std::optional<std::string> LoadText(const std::string& asset) const;
    std::optional<std::vector<unsigned char>> LoadBytes(const std::string& asset) const;
    std::shared_ptr<Template> LoadTemplate(const std::string& asset) const;
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& asset) const;
    std::shared_ptr<Texture> LoadTexture(const std::string& asset) const;

    // After Unload the bundle reads as empty. Loaded assets are copies and always survive, so
    // unloadAllLoadedObjects changes nothing.
    void Unload(bool unloadAllLoadedObjects = false);
    bool released() const { return released_; }

private:
    struct Entry {
        std::string path;
        unsigned long long index;
    };
    AssetBundle() = default;
    const Entry* Find(const std::string& asset) const;
    std::optional<std::string> Read(const std::string& asset) const;

    std::string name_;
    std::vector<unsigned char> bytes_;  // the archive; libzip reads from it
    ::zip* archive_ = nullptr;
    std::vector<Entry> files_;                // file entries in archive order
    std::map<std::string, std::size_t> keys_;  // lower-case lookup key -> index in files_
    bool released_ = false;
};

class AssetBundleManifest {
public:
    // Reads the asset "AssetBundleManifest" of a manifest bundle; empty and an error line on bad
    // input. A start reads the same manifest several times (checked on disk, checked when
    // downloaded, loaded): the same text gives back the manifest already parsed, so a loaded
    // manifest is shared and not to be changed.
    static std::shared_ptr<AssetBundleManifest> FromBundle(const AssetBundle& bundle);
    // Empty and an error line when json is not a manifest; origin names it in the line. A bundle
    // listing more than limits::kBundleDependencies dependencies, or all of them together more
    // than limits::kManifestDependencies, is refused.
    static std::shared_ptr<AssetBundleManifest> Parse(const std::string& json, const std::string& origin);

    // Bundle names in sorted order.
    std::vector<std::string> GetAllAssetBundles() const;
    // 32 hexadecimal digits; empty for an unknown bundle.
    std::string GetAssetBundleHash(const std::string& bundle) const;
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every bundle it needs, nearest first, each once; cycles are cut and the bundle itself is
    // never listed.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

    std::string ToJson() const;
    // Adds or replaces a bundle. False (and an error line) when hash is not 32 hex digits.
    bool Add(const std::string& bundle, const std::string& hash, std::vector<std::string> dependencies);

    static bool IsHash(const std::string& text);

private:
    struct Entry {
        std::string hash;
        std::vector<std::string> dependencies;
    };
    std::map<std::string, Entry> bundles_;
};

}  // namespace engine
