#include "content/release_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "content/atomic_file.h"
#include "helpers/build_path.h"
#include "helpers/digest.h"
#include "content/release_trust.h"
#include "helpers/text_lines.h"
#include "engine/bundle.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace content {

namespace {

constexpr const char* kJournal = "journal";
constexpr const char* kJournalEnd = "end";

std::string RF() { return helpers::BuildPath::_Instance().ResourceFolder(); }

struct InstalledState {
    bool loaded = false;
    InstalledRelease release;
};

InstalledState& State() { return engine::World::Current().Owned<InstalledState>(); }

engine::DurableFiles& Files() { return engine::DurableFiles::Current(); }

// The list files and the index go last: until they move, the old ones describe the folder.
int SwitchOrder(const std::string& name) {
    const std::string manifest = helpers::BuildPath::_Instance().ManifestName();
    if (name == kReleaseIndexName) return 4;
    if (name == kReleaseSignatureName) return 3;
    if (name == manifest) return 2;
    if (name == "versionfile") return 1;
    return 0;
}

std::vector<std::string> StagedNames() {
    std::vector<std::string> names;
    const fs::path staging = StagingFolder();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = fs::relative(it->path(), staging).generic_string();
        if (name != kJournal) names.push_back(std::move(name));
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return SwitchOrder(a) < SwitchOrder(b); });
    return names;
}

// Moves what the journal names; names already moved are gone from the staging folder.
bool RollForward(const std::vector<std::string>& names, std::string& error) {
    const std::string rf = RF(), staging = StagingFolder();
    std::set<std::string> folders, sources;
    for (const std::string& name : names) {
        const std::string from = staging + name, to = rf + name;
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        // Folders the new release adds; their parents are synced with the rest.
        const fs::path folder = fs::path(to).parent_path();
        for (fs::path f = folder; !fs::exists(f, ec) && f != f.parent_path(); f = f.parent_path())
            folders.insert(f.parent_path().string());
        if (!MakeFolders(folder.string(), &error)) return false;
        if (int code = Files().Rename(from, to)) {
            error = "cannot move " + from + " to " + to + ": " + std::strerror(code);
            return false;
        }
        folders.insert(folder.string());
        sources.insert(fs::path(from).parent_path().string());
    }
    // Every move is on disk before the journal that would redo it goes. The folders moved into
    // first: until then a cut keeps each file where it came from.
    for (const std::string& folder : folders) Files().SyncFolder(folder);
    for (const std::string& folder : sources) Files().SyncFolder(folder);
    Files().Remove(staging + kJournal);
    Files().SyncFolder(staging);
    std::error_code ec;
    fs::remove_all(staging, ec);  // what is left is only verified copies; a later pass drops them
    return true;
}

void CompleteInterruptedSwitch() {
    const std::string journal = StagingFolder() + kJournal;
    auto text = helpers::ReadTextFile(journal);
    if (!text) return;
    std::vector<std::string> names = helpers::SplitLines(helpers::StripLineFeeds(*text));
    if (names.empty() || names.back() != kJournalEnd) {
        // Written whole or not at all; anything else was not written by us.
        engine::Log::Error("the release switch journal " + journal + " is damaged; the staged release is dropped");
        std::error_code ec;
        fs::remove_all(StagingFolder(), ec);
        return;
    }
    names.pop_back();
    engine::Log::Info("completing the interrupted switch to the staged release");
    std::string error;
    if (!RollForward(names, error)) engine::Log::Error("cannot complete the release switch: " + error);
}

InstalledRelease Load() {
    InstalledRelease out;
    const std::string rf = RF();
    auto bytes = helpers::ReadTextFile(rf + kReleaseIndexName);
    if (!bytes) return out;
    auto sig = helpers::ReadTextFile(rf + kReleaseSignatureName);
    std::string error;
    std::string key = TrustedReleaseKey(error);
    if (!sig) error = "it has no signature";
    if (error.empty() && VerifyRelease(*bytes, *sig, key, out.index, error) &&
        out.index.platform == helpers::BuildPath::_Instance().ManifestName()) {
        out.trusted = true;
        out.bytes = std::move(*bytes);
        return out;
    }
    if (error.empty()) error = "it is for the platform " + out.index.platform;
    engine::Log::Error("the installed release index is not trusted (" + error +
                       "): downloaded bundles are not used until an update installs a trusted one");
    out.index = {};
    return out;
}

std::string Refusal(const std::string& path, std::string_view bytes) {
    const std::string rf = RF();
    std::string file = path.starts_with("file://") ? path.substr(7) : path;
    if (!file.starts_with(rf)) return {};
    const std::string name = file.substr(rf.size());
    // The update checks what it stages and downloads itself.
    if (name.starts_with(".staging/") || name.starts_with("downloads.part/")) return {};
    const InstalledRelease& installed = Installed();
    if (!installed.trusted) return "bundle " + name + " refused: no trusted release is installed; the built-in resources serve it";
    const ReleaseFile* listed = installed.index.Find(name);
    if (!listed) return "bundle " + name + " refused: the installed release does not list it";
    if (listed->size == bytes.size() &&
        helpers::HexDigest(helpers::DigestKind::SHA256, bytes.data(), bytes.size()) == listed->sha256)
        return {};
    std::error_code ec;
    fs::remove(file, ec);
    return "bundle " + name + " refused: it is damaged (not the installed release's bytes); the built-in resources " +
           "serve it and the next update fetches it again";
}

}  // namespace

std::string StagingFolder() { return RF() + ".staging/"; }

const InstalledRelease& Installed() {
    InstalledState& state = State();
    if (!state.loaded) {
        CompleteInterruptedSwitch();
        state.release = Load();
        state.loaded = true;
    }
    return state.release;
}

void ForgetInstalled() { State().loaded = false; }

bool FileMatches(const std::string& path, const ReleaseFile& file) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size != file.size) return false;
    std::string error;
    auto digest = helpers::FileDigest(helpers::DigestKind::SHA256, path, error);
    return digest && helpers::HexText(*digest) == file.sha256;
}

bool SyncStaged(std::string& error) {
    const fs::path staging = StagingFolder();
    std::error_code ec;
    std::vector<std::string> folders = {staging.string(), fs::path(RF()).string()};
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) {
            folders.push_back(it->path().string());
            continue;
        }
        if (int code = Files().SyncPath(it->path().string())) {
            error = "cannot sync " + it->path().string() + ": " + std::strerror(code);
            return false;
        }
    }
    for (const std::string& folder : folders) Files().SyncFolder(folder);
    if (ec) error = "cannot list " + staging.string() + ": " + ec.message();
    return !ec;
}

bool SwitchToStaged(std::string& error) {
    std::vector<std::string> names = StagedNames();
    std::string journal;
    for (const std::string& name : names) journal += name + "\n";
    journal += std::string(kJournalEnd) + "\n";
    if (!ReplaceFileAtomically(StagingFolder() + kJournal, journal.data(), journal.size(), error)) return false;
    bool moved = RollForward(names, error);
    ForgetInstalled();
    return moved;
}

void CheckBundlesAgainstRelease() { engine::AssetBundle::SetFileCheck(Refusal); }

}  // namespace content
