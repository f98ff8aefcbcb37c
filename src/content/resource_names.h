#pragma once
// Which names from the server (version-file lines, manifests, archive entries) may become
// files of the resource folder.
#include <array>
#include <string>
#include <string_view>

namespace content {

// The resource folder's own files, which no downloaded bundle may overwrite: the platform's
// manifest and its waiting replacement, the version file, the first-run package, the list
// files, the release index and its signature, the ".part" files and folders downloads are
// written in, and the staging folder.
class BundleNameRules {
public:
    BundleNameRules();  // for the running platform
    bool IsReserved(std::string_view name) const;
    // Empty when the name may be saved as a bundle under the resource folder; otherwise why not.
    std::string Refusal(std::string_view name) const;

private:
    std::array<std::string, 8> own_;
};

std::string BundleNameRefusal(std::string_view name);

}  // namespace content
