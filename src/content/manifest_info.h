#pragma once
// A loaded bundle manifest with its map from bundle name to hash text.
#include <map>
#include <memory>
#include <string>

#include "engine/bundle.h"
#include "engine/routine.h"

namespace content {

class ManifestInfo {
public:
    ManifestInfo() = default;
    explicit ManifestInfo(std::shared_ptr<engine::AssetBundleManifest> m);

    // Loads the manifest bundle at manifestPath (a web-loader URL); manifest stays empty
    // when it cannot be loaded. The object must outlive the routine.
    engine::Routine GetManifest(std::string manifestPath);
    void GetBundleNamesAndHashID();

    // The manifest rule of the update check: a bundle of the remote manifest is stale when
    // this (local) manifest does not list it or lists another hash text.
    bool IsStale(const std::string& bundle, const std::string& remoteHash) const;

    std::shared_ptr<engine::AssetBundleManifest> manifest;
    std::map<std::string, std::string> DictBundleNamesHashID;
};

}  // namespace content
