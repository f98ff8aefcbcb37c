/*
 * Holds a manifest and copies its bundle hashes into a map, which IsStale then searches without
 * touching the manifest. The map is filled by the constructor or at the end of GetManifest, so
 * IsStale gives useful answers only after one of them.
 */
#include "content/manifest_info.h"

#include "engine/log.h"
#include "engine/web.h"

namespace content {

ManifestInfo::ManifestInfo(std::shared_ptr<engine::AssetBundleManifest> m) : manifest(std::move(m)) {
    GetBundleNamesAndHashID();
}

engine::Routine ManifestInfo::GetManifest(std::string manifestPath) {
    engine::Log::Info("GetManifest manifestPath:" + manifestPath);
    auto req = engine::WebRequest::GetAssetBundle(manifestPath);
    co_await req->Send();
    auto bundle = req->result() == engine::WebResult::Success ? req->assetBundle() : nullptr;
    if (bundle) {
        // The manifest is taken out of the bundle before the bundle is unloaded.
        manifest = engine::AssetBundleManifest::FromBundle(*bundle);
        bundle->Unload(false);
    }
    if (manifest) GetBundleNamesAndHashID();
    else engine::Log::Info("获取AssetBundleManifest出错！");
}

void ManifestInfo::GetBundleNamesAndHashID() {
    if (!manifest) return;
    for (const std::string& name : manifest->GetAllAssetBundles())
        DictBundleNamesHashID.emplace(name, manifest->GetAssetBundleHash(name));
    engine::Log::Info("AssetBundleManifest Count:" + std::to_string(DictBundleNamesHashID.size()));
}

// With "a" mapped to "1", asking for "a" and "1" gives false, while "a" and "2" or an unlisted "b"
// give true. With an empty map every bundle is stale.
bool ManifestInfo::IsStale(const std::string& bundle, const std::string& remoteHash) const {
    auto it = DictBundleNamesHashID.find(bundle);
    return it == DictBundleNamesHashID.end() || it->second != remoteHash;
}

}  // namespace content
