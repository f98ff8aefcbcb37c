#pragma once
// A platform manifest is installed only when it really is one: a bundle holding the asset
// "AssetBundleManifest" whose bundle and dependency names may all become files of the resource
// folder. Anything else (an HTML error page, a truncated zip) would make every later bundle
// load fail, and no later start would fetch it again.
#include <string>
#include <vector>

namespace content {

// Empty when the bytes may be installed as the manifest; otherwise why not (origin names it).
std::string ManifestRefusal(std::vector<unsigned char> bytes, const std::string& origin);
std::string ManifestFileRefusal(const std::string& path);

}  // namespace content
