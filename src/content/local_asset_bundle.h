#pragma once
// Loads resource bundles from the device's resource folder by bundle name, with everything
// they depend on, and keeps the loaded bundles by short name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game_define_content.h"
#include "engine/bundle.h"
#include "frame/base_module.h"

namespace content {

using BundlePtr = std::shared_ptr<engine::AssetBundle>;
using ManifestPtr = std::shared_ptr<engine::AssetBundleManifest>;
using BundleCallback = std::function<void(BundlePtr bundle, std::string name)>;
using ManifestCallback = std::function<void(ManifestPtr manifest)>;
using DependencyCallback = std::function<void(std::string name, ManifestPtr manifest, std::vector<BundlePtr> bundles)>;
using ListCallback = std::function<void(BundlePtr bundle, int index)>;

// A bundle that is missing or released reads as empty.
inline bool IsEmpty(const BundlePtr& bundle) { return !bundle || bundle->released(); }

// "json/gameresources.ab" -> "gameresources": cut from the last "." on, then up to the last "/".
std::string ShortName(const std::string& bundleName);

class LocalAssetBundle : public frame::BaseModule {
public:
    // The component on the scene object "AssetBundleMgr", made when there is none.
    static LocalAssetBundle* Instance();

    void Awake() override;
    void StartModule() override {}
    void StopModule() override {}
    void UpdateModule() override {}

    // finish is called once: at once when the short name is cached, else when loaded.
    void LoadLocalAssetBundle(const std::string& _name, BundleCallback finish, bool _catch);
    void LoadLocalAssetBundleList(std::vector<GameDefine::BaseRes> _gameResList, ListCallback finish);
    // True when the list is exhausted (finish then gets the end signal: empty, the list's size).
    bool LoadListRecursion(int _index, ListCallback finish);

    engine::Routine DownloadAssetBundleManifest(ManifestCallback finish);
    engine::Routine LoadDependenceAsset(std::string fileName, ManifestPtr manifest, DependencyCallback loadAsset);
    engine::Routine LoadAssetByName(std::string fileName, ManifestPtr manifest, std::vector<BundlePtr> dpsBundles,
                                    BundleCallback finish, bool _catch);
    // Download-and-instantiate helpers; a load error is an error line and the routine stops.
    engine::Routine NoCacheingDownloadAsset(std::string url, std::string assetName);
    engine::Routine CacheingDownloadAsset(std::string url, std::string assetName, int version);
    engine::Routine LoadAssetAsync(std::string url, int version);

    static bool AddAssetBundle(const std::string& _name, BundlePtr _ab);
    static bool RemoveAssetBundle(const std::string& _name);
    static void ClearAssetBundleList();
    static int AssetBundleCount();
    static bool AssetBundleContainsKey(const std::string& _name);
    static bool GetAssetBundle(const std::string& _name, BundlePtr& _ab);
    static std::string GetLower(const std::string& s);

    static std::map<std::string, BundlePtr>& m_AssetBundleList();  // the running world's

    std::string m_assetPath;
    ManifestPtr m_AllManifest;
    std::vector<GameDefine::BaseRes> m_gameResList;
    std::string fileName;
    int version = 0;
    float time = 0.0f;

private:
    // Instantiates one asset of a loaded bundle (its main one when assetName is "") and
    // releases the bundle.
    static void InstantiateAsset(const BundlePtr& bundle, const std::string& assetName, const std::string& url);
};

}  // namespace content
