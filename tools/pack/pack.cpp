/*
 * Builds a release folder from a content folder and a bundle map. Pack has ReadMap turn the map
 * into Bundle records, writes each as a zip archive, and hashes the finished file for the manifest
 * and the versionfile. Then come Res.zip and, last, the signed index with the size and SHA-256 of
 * the other outputs. This order is needed because later files describe earlier ones. Sorted maps
 * and fixed time stamps keep the output repeatable. A failure returns false with a reason in
 * error, and files written up to then stay in place.
 */
#include "pack/pack.h"

#include <zip.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "content/release_index.h"
#include "engine/bundle.h"
#include "helpers/digest.h"
#include "helpers/safe_path.h"

namespace fs = std::filesystem;

namespace pack {

// Comes from the build as a macro that must expand to a string literal; without it this file does
// not compile. Pack also falls back to it when its options carry no key.
const char* const kDevelopmentSignKey = QUIZBOLT_DEV_SIGN_KEY;

// Describes to users what ReadMap, IsBundleName and CheckScene enforce, so a change to those rules
// belongs here too.
const char* const kMapHelp =
    "The bundle map is a JSON object from bundle name to what the bundle holds:\n"
    "  {\n"
    "    \"json/gameresources.ab\": [\"JSON/GameResources.json\"],\n"
    "    \"ui/quizbolt.ab\": { \"files\": [\"UI/Quizbolt.json\", \"UI/Quizbolt\"],\n"
    "                        \"dependencies\": [\"fonts.ab\"] }\n"
    "  }\n"
    "Bundle names are relative, lower-case and end in \".ab\". Content paths are relative to\n"
    "the content folder; a folder adds every file below it. An entry keeps its content path\n"
    "as its name. \"dependencies\" names other bundles of the map (direct dependencies).\n"
    "Files under \"Scenes/\" or named \"*.scene.json\" are scenes: they make a scene bundle, whose\n"
    "scenes the game loads by name (\"allscene.ab\": [\"Scenes/Motion.json\"] is what\n"
    "quizbolt --scene Motion --scene-bundle URL opens); each must be {\"objects\": [...]}.\n";

namespace {

using Bytes = std::string;

struct Bundle {
    // Being a map, it holds a file once even if the bundle lists both the file and a folder that
    // contains it.
    std::map<std::string, fs::path> entries;  // entry name -> source file, sorted by name
    // Kept in the order the bundle map gives them; ReadMap checks that they name other bundles of
    // the map.
    std::vector<std::string> dependencies;
};

// 1980-01-01 00:00:00, the earliest time a zip entry can carry.
constexpr zip_uint16_t kDosTime = 0;
// The zip date packs the years since 1980 from bit 9, the month from bit 5 and the day in the low
// five bits: year 0, month 1 and day 1 give 33.
constexpr zip_uint16_t kDosDate = (1 << 5) | 1;

// None means the file could not be opened; an empty file gives an empty string, which callers
// treat as content.
std::optional<Bytes> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const fs::path& path, const Bytes& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check brings out errors that appear when buffered bytes reach the disk. A
    // failed open is caught by the same check, since writing to a failed stream does nothing.
    out.close();
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

// Writes a zip archive of the given entries, in name order, with fixed time stamps.
bool WriteZip(const fs::path& path, const std::map<std::string, Bytes>& entries, bool compress, std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = "cannot create " + path.string() + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the buffer with the caller, and libzip does not copy it. The
        // bytes are read in zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Once zip_file_add succeeds the archive owns the source, so it is freed here just for
            // a failed add. The message is made before zip_discard, because zip_strerror reads
            // from the archive.
            if (source) zip_source_free(source);
            error = "cannot add " + name + " to " + path.string() + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        auto i = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0);
        // Ordinary read permissions, whoever runs the tool.
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16);
    }
    // The file is really written here, so a full disk shows up at this point. A failed close
    // leaves the archive open, and it has to be discarded.
    if (zip_close(archive) != 0) {
        error = "cannot write " + path.string() + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

// A scene file is a JSON object whose "objects" is an array; the game refuses anything else.
bool CheckScene(const std::string& bundle, const std::string& entry, const Bytes& bytes, std::string& error) {
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is tested before the object is looked into.
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_discarded() && doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) return true;
    error = "bundle \"" + bundle + "\": the scene " + entry + " is not a scene file ({\"objects\": [...]})";
    return false;
}

bool IsBundleName(const std::string& name) {
    // The length test refuses a bare ".ab" and also keeps size() - 3 from wrapping around for
    // shorter names. "a.ab" is the shortest form that can pass.
    if (!helpers::StaysInsideFolder(name) || name.size() <= 3 || name.compare(name.size() - 3, 3, ".ab") != 0)
        return false;
    // isupper needs a value in the range of unsigned char; a plain char with its high bit set
    // could be negative.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); });
}

// Adds a content path (a file, or every file below a folder) to the bundle.
bool AddContent(const fs::path& root, const std::string& rel, Bundle& bundle, std::string& error) {
    if (!helpers::StaysInsideFolder(rel)) {
        error = "content path \"" + rel + "\" leaves the content folder";
        return false;
    }
    fs::path source = root / rel;
    std::error_code ec;
    if (fs::is_regular_file(source, ec)) {
        bundle.entries[rel] = source;
        return true;
    }
    if (!fs::is_directory(source, ec)) {
        error = "content path \"" + rel + "\" not found in " + root.string();
        return false;
    }
    // An error while listing ends the loop through ec and is reported below, so a half-read folder
    // does not pass for a full one. Names are taken relative to the content root with forward
    // slashes: the folder "UI/Quizbolt" with a file a.png gives "UI/Quizbolt/a.png".
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) bundle.entries[fs::relative(it->path(), root).generic_string()] = it->path();
    if (ec) error = "cannot list " + source.string() + ": " + ec.message();
    return !ec;
}

bool ReadMap(const Options& o, std::map<std::string, Bundle>& bundles, std::string& error) {
    auto text = ReadFile(o.bundleMap);
    if (!text) {
        error = "cannot read the bundle map " + o.bundleMap;
        return false;
    }
    auto map = nlohmann::json::parse(*text, nullptr, false);
    if (map.is_discarded() || !map.is_object()) {
        error = "the bundle map " + o.bundleMap + " is not a JSON object";
        return false;
    }
    for (auto& [name, value] : map.items()) {
        if (!IsBundleName(name) || name == o.platform) {
            error = "bundle name \"" + name + "\" must be relative, lower-case, inside the folder and end in .ab";
            return false;
        }
        // A bundle is written either as a bare list of paths or as an object with "files". The
        // pointer lets one check below serve both forms, and a missing "files" leaves it null for
        // that check to refuse.
        const nlohmann::json* files = &value;
        Bundle bundle;
        if (value.is_object()) {
            files = value.contains("files") ? &value["files"] : nullptr;
            if (auto deps = value.find("dependencies"); deps != value.end()) {
                if (!deps->is_array() || !std::all_of(deps->begin(), deps->end(), [](auto& d) { return d.is_string(); })) {
                    error = "bundle \"" + name + "\": \"dependencies\" must be a list of bundle names";
                    return false;
                }
                bundle.dependencies = deps->get<std::vector<std::string>>();
            }
        }
        if (!files || !files->is_array() || !std::all_of(files->begin(), files->end(), [](auto& f) { return f.is_string(); })) {
            error = "bundle \"" + name + "\" needs a list of content paths";
            return false;
        }
        for (auto& f : *files)
            if (!AddContent(o.contentDir, f.get<std::string>(), bundle, error)) return false;
        // Reached when the list is empty or names nothing but folders without files.
        if (bundle.entries.empty()) {
            error = "bundle \"" + name + "\" holds no files";
            return false;
        }
        bundles.emplace(name, std::move(bundle));
    }
    // Done after the whole map is read, because a bundle may depend on one that comes later in it.
    for (auto& [name, bundle] : bundles)
        for (auto& dep : bundle.dependencies)
            if (!bundles.count(dep) || dep == name) {
                error = "bundle \"" + name + "\" depends on \"" + dep + "\", which is not another bundle of the map";
                return false;
            }
    if (bundles.empty()) error = "the bundle map names no bundles";
    return !bundles.empty();
}

// The words the game reads its platform's folder and manifest by.
bool IsPlatformWord(const std::string& word) { return word == "Win" || word == "Android" || word == "IOS"; }

}  // namespace

// The options are checked and the map is read before the output folder is touched, so a wrong map
// leaves no files behind. bundleCount may be null and is set on success alone.
bool Pack(const Options& o, std::string& error, int* bundleCount) {
    if (!IsPlatformWord(o.platform)) {
        error = "the platform word \"" + o.platform + "\" must be Win, Android or IOS";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(o.contentDir, ec)) {
        error = "the content folder " + o.contentDir + " does not exist";
        return false;
    }
    std::map<std::string, Bundle> bundles;
    if (!ReadMap(o, bundles, error)) return false;
    fs::path out = o.outDir;
    fs::create_directories(out, ec);
    // Decides instead of the error code of create_directories, so a folder that was already there
    // is fine.
    if (!fs::is_directory(out, ec)) {
        error = "cannot create the output folder " + o.outDir;
        return false;
    }

    engine::AssetBundleManifest manifest;
    std::map<std::string, Bytes> package;  // Res.zip entries
    std::string versionfile;
    for (auto& [name, bundle] : bundles) {
        std::map<std::string, Bytes> entries;
        for (auto& [entry, source] : bundle.entries) {
            auto bytes = ReadFile(source);
            if (!bytes) {
                error = "cannot read " + source.string();
                return false;
            }
            if (engine::AssetBundle::IsScenePath(entry) && !CheckScene(name, entry, *bytes, error)) return false;
            entries.emplace(entry, std::move(*bytes));
        }
        fs::path file = out / name;
        // A bundle name may hold folders: "ui/quizbolt.ab" needs "ui" to exist below the output
        // folder before the archive is created.
        fs::create_directories(file.parent_path(), ec);
        if (!WriteZip(file, entries, true, error)) return false;
        // The archive's bytes are known once libzip has written them, so the file is read back and
        // the MD5 is that of the file players download. The same bytes go into Res.zip.
        auto written = ReadFile(file);
        std::string md5 = written ? helpers::HexDigest(helpers::DigestKind::MD5, written->data(), written->size()) : "";
        if (md5.empty()) {
            error = "cannot read back " + file.string();
            return false;
        }
        manifest.Add(name, md5, bundle.dependencies);
        versionfile += name + "|" + md5 + "\n";
        package.emplace(name, std::move(*written));
    }

    fs::path manifestFile = out / o.platform;
    if (!WriteZip(manifestFile, {{"AssetBundleManifest.json", manifest.ToJson()}}, true, error)) return false;
    if (!WriteFile(out / "versionfile", versionfile, error)) return false;
    auto manifestBytes = ReadFile(manifestFile);
    if (!manifestBytes) {
        error = "cannot read back " + manifestFile.string();
        return false;
    }
    // The bundle debug panel reads the platform manifest under its older name.
    if (!WriteFile(out / "AssetsResources", *manifestBytes, error)) return false;
    package.emplace(o.platform, *manifestBytes);
    package.emplace("versionfile", versionfile);
    // Stored without compression, since the bundles and the manifest in it are already compressed
    // archives.
    if (!WriteZip(out / "Res.zip", package, false, error)) return false;

    content::ReleaseIndex index;
    index.release = o.release;
    index.platform = o.platform;
    // What is not listed here or in the bundle map gets no size or hash in the index. The index
    // and its signature are left out, as a file cannot hold its own hash.
    std::vector<std::string> published = {o.platform, "versionfile", "Res.zip", "AssetsResources"};
    for (auto& [name, bundle] : bundles) published.push_back(name);
    for (const std::string& name : published) {
        auto bytes = ReadFile(out / name);
        if (!bytes) {
            error = "cannot read back " + (out / name).string();
            return false;
        }
        index.files[name] = {bytes->size(), helpers::HexDigest(helpers::DigestKind::SHA256, bytes->data(), bytes->size())};
    }
    const std::string indexJson = content::ReleaseIndexJson(index);
    // The signature covers this exact string, and the same string is written below. Formatting it
    // again in between would make the signature fail.
    const std::string signature = content::SignRelease(indexJson, o.signKeyHex.empty() ? kDevelopmentSignKey : o.signKeyHex);
    if (signature.empty()) {
        error = "cannot sign the release index: the signing key is unusable";
        return false;
    }
    if (!WriteFile(out / content::kReleaseIndexName, indexJson, error) ||
        !WriteFile(out / content::kReleaseSignatureName, signature, error))
        return false;
    if (bundleCount) *bundleCount = static_cast<int>(bundles.size());
    return true;
}

}  // namespace pack
