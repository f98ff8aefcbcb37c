/*
 * Decides whether a name supplied from outside may become a file of the resource folder. Refusal
 * first rejects names that leave the folder, then those IsReserved matches against the folder's
 * own files, comparing a normalised spelling so that an alias cannot slip by.
 */
#include "content/resource_names.h"

#include "helpers/build_path.h"
#include "helpers/safe_path.h"

namespace content {

namespace {

// "./a//b" names the same file as "a/b".
std::string WithoutEmptyOrDotComponents(std::string_view name) {
    // A ".." component is kept as it is; a trailing slash only adds an empty last part, which is
    // dropped.
    std::string out;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

BundleNameRules::BundleNameRules() {
    const std::string manifest = helpers::BuildPath::_Instance().ManifestName();
    own_ = {manifest,           "new" + manifest,       "versionfile",  "Res.zip",
            "updateFilelist.txt", "downloadFilelist.txt", "release.json", "release.json.sig"};
}

bool BundleNameRules::IsReserved(std::string_view name) const {
    // Names already in simple form, the usual case, are compared without building a string.
    const bool plain = !name.starts_with("./") && name.find("//") == std::string_view::npos &&
                       name.find("/./") == std::string_view::npos && !name.ends_with("/.") && !name.ends_with('/');
    // Declared outside the branch because name may become a view of it: "./release.json" is
    // compared as "release.json", and "./" becomes empty, which is reserved.
    std::string normalised;
    if (!plain) name = normalised = WithoutEmptyOrDotComponents(name);
    for (const std::string& reserved : own_)
        if (name == reserved) return true;
    // Every ".part" file, and what lies in a folder of that name (where downloads grow).
    return name.empty() || name == "." || name.ends_with(".part") || name.find(".part/") != std::string_view::npos ||
           name.ends_with(".part.validator") || name == ".staging" || name.starts_with(".staging/");
}

std::string BundleNameRules::Refusal(std::string_view name) const {
    if (!helpers::StaysInsideFolder(name)) return "it would be saved outside the resource folder";
    if (IsReserved(name)) return "it names one of the resource folder's own files";
    return {};
}

std::string BundleNameRefusal(std::string_view name) { return BundleNameRules().Refusal(name); }

}  // namespace content
