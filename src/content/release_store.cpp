#include "content/release_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "content/atomic_file.h"
#include "helpers/build_path.h"
#include "helpers/digest.h"
#include "content/release_trust.h"
#include "helpers/text_lines.h"
#include "engine/bundle.h"
#include "engine/durable_file.h"
#include "engine/file_worker.h"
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

// Where a switch works, read on the main thread for the jobs that do it.
struct Place {
    std::string rf, staging, manifest;
    // Where the files a switch replaces are set aside, removed once the switch is sealed.
    std::string replaced;
};

Place Here() { return {RF(), StagingFolder(), helpers::BuildPath::_Instance().ManifestName(), RF() + ".replaced/"}; }

// The name a replaced file is set aside under: one folder, no sub-folders to make.
std::string AsideName(const std::string& replaced, std::string name) {
    std::replace(name.begin(), name.end(), '/', '%');
    return replaced + name;
}

// The list files and the index go last: until they move, the old ones describe the folder.
int SwitchOrder(const std::string& name, const Place& at) {
    if (name == kReleaseIndexName) return 4;
    if (name == kReleaseSignatureName) return 3;
    if (name == at.manifest) return 2;
    if (name == "versionfile") return 1;
    return 0;
}

// The staged files by name (in switching order) and the folders that hold them.
struct Staged {
    std::vector<std::string> names, folders;
    std::string error;
};

Staged ListStaged(const Place& at) {
    Staged out;
    out.folders = {at.staging, fs::path(at.rf).string()};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(at.staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) {
            out.folders.push_back(it->path().string());
            continue;
        }
        if (!it->is_regular_file()) continue;
        // The iterator's paths begin with the staging folder as given.
        std::string name = it->path().generic_string().substr(at.staging.size());
        if (name != kJournal) out.names.push_back(std::move(name));
    }
    if (ec) out.error = "cannot list " + at.staging + ": " + ec.message();
    std::stable_sort(out.names.begin(), out.names.end(), [&](const std::string& a, const std::string& b) {
        return SwitchOrder(a, at) < SwitchOrder(b, at);
    });
    return out;
}

// What moving staged files touched: the folders moved into and those moved out of.
struct Moved {
    std::set<std::string> into, from;
    std::string error;

    void Add(const Moved& other) {
        into.insert(other.into.begin(), other.into.end());
        from.insert(other.from.begin(), other.from.end());
        if (error.empty()) error = other.error;
    }
};

// Moves every step-th of the names, from the first; names already moved are gone from the
// staging folder. Stops at the first failure.
void MoveStaged(const std::vector<std::string>& names, std::size_t first, std::size_t step, const Place& at,
                Moved& moved, const StagedSyncs* syncs = nullptr) {
    for (std::size_t i = first; i < names.size() && moved.error.empty(); i += step) {
        const std::string from = at.staging + names[i], to = at.rf + names[i];
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        // Folders the new release adds; their parents are synced with the rest.
        const fs::path folder = fs::path(to).parent_path();
        if (!moved.into.count(folder.string())) {
            for (fs::path f = folder; !fs::exists(f, ec) && f != f.parent_path(); f = f.parent_path())
                moved.into.insert(f.parent_path().string());
            if (!MakeFolders(folder.string(), &moved.error)) return;
        }
        // Renaming over the old file would free its blocks under the folder's lock, several
        // times the cost of two plain renames; set aside, it is freed after the switch.
        if (!syncs || !syncs->SetAside(names[i]))
            Files().Rename(to, AsideName(at.replaced, names[i]));  // nothing there, or no folder for it: renamed over below
        if (int code = Files().Rename(from, to)) {
            moved.error = "cannot move " + from + " to " + to + ": " + std::strerror(code);
            return;
        }
        moved.into.insert(folder.string());
        moved.from.insert(fs::path(from).parent_path().string());
    }
}

// Every move is on disk before the journal that would redo it goes. The folders moved into
// first: until then a cut keeps each file where it came from.
void SealSwitch(const Moved& moved, const Place& at) {
    for (const std::string& folder : moved.into) Files().SyncFolder(folder);
    for (const std::string& folder : moved.from) Files().SyncFolder(folder);
    Files().Remove(at.staging + kJournal);
    Files().SyncFolder(at.staging);
    std::error_code ec;
    fs::remove_all(at.staging, ec);  // what is left is only verified copies; a later pass drops them
}

// The files a switch set aside are no one's once it is sealed.
void DropReplaced(const Place& at) {
    std::error_code ec;
    fs::remove_all(at.replaced, ec);
}

bool RollForward(const std::vector<std::string>& names, const Place& at, std::string& error) {
    Moved moved;
    MoveStaged(names, 0, 1, at, moved);
    if (!moved.error.empty()) {
        error = moved.error;
        return false;
    }
    SealSwitch(moved, at);
    DropReplaced(at);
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
    if (!RollForward(names, Here(), error)) engine::Log::Error("cannot complete the release switch: " + error);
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
        // Files a switch set aside and a quit left behind.
        if (const Place at = Here(); fs::exists(at.replaced)) {
            engine::FileWorker& worker = engine::World::Current().Owned<engine::FileWorker>();
            worker.PostBackground(worker.NewLane(), [at] { DropReplaced(at); });
        }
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

// Runs job(lane) for lanes 0 to lanes - 1 side by side on the file worker; the wait ends when
// all have run.
engine::Wait OnLanes(std::size_t lanes, std::function<void(std::size_t)> job) {
    engine::FileWorker& worker = engine::World::Current().Owned<engine::FileWorker>();
    auto running = std::make_shared<std::size_t>(lanes);
    auto shared = std::make_shared<std::function<void(std::size_t)>>(std::move(job));
    for (std::size_t lane = 0; lane < lanes; ++lane)
        worker.Post(worker.NewLane(), [shared, lane, running]() -> engine::FileWorker::Completion {
            (*shared)(lane);
            return [running] { --*running; };
        });
    return engine::Wait::Until([running] { return *running == 0; });
}

StagedSyncs::StagedSyncs(engine::FileWorker& worker)
    : worker_(worker), lane_(worker.NewLane()), rf_(Here().rf), staging_(Here().staging), replaced_(Here().replaced) {
    worker_.PostBackground(lane_, [replaced = replaced_] { MakeFolders(replaced, nullptr); });
}

void StagedSyncs::Add(const std::string& path) {
    if (!path.starts_with(staging_)) return;
    worker_.PostBackground(lane_, [self = shared_from_this(), path] {
        const std::string name = path.substr(self->staging_.size());
        const bool synced = Files().SyncPath(path) == 0;
        const bool setAside = Files().Link(self->rf_ + name, AsideName(self->replaced_, name)) == 0;
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (synced) self->synced_.insert(name);
        if (setAside) self->setAside_.insert(name);
    });
}

bool StagedSyncs::SetAside(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return setAside_.count(name) > 0;
}

bool StagedSyncs::Synced(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return synced_.count(name) > 0;
}

engine::Routine SwitchToStaged(std::string* error, std::shared_ptr<const StagedSyncs> syncs) {
    engine::FileWorker& worker = engine::World::Current().Owned<engine::FileWorker>();
    const Place at = Here();
    auto staged = std::make_shared<Staged>();
    // Each wait is made before it is awaited (see FileWorker::Run).
    engine::Wait listed = worker.Run([staged, at] { *staged = ListStaged(at); });
    co_await listed;
    if (!staged->error.empty()) co_return void(*error = staged->error);
    // Many files at a time: one sync, or one rename over an older file, after another would
    // wait for the disk once per file.
    constexpr std::size_t kLanes = 16;
    const std::size_t lanes = std::min(kLanes, std::max<std::size_t>(1, staged->names.size()));
    // Every staged file and folder is on disk before the journal names them.
    auto failures = std::make_shared<std::vector<std::string>>(lanes);
    engine::Wait synced = OnLanes(lanes, [staged, at, failures, syncs](std::size_t lane) {
        for (std::size_t i = lane; i < staged->names.size(); i += kLanes) {
            if (syncs && syncs->Synced(staged->names[i])) continue;
            const std::string path = at.staging + staged->names[i];
            if (int code = Files().SyncPath(path)) {
                (*failures)[lane] = "cannot sync " + path + ": " + std::strerror(code);
                return;
            }
        }
    });
    co_await synced;
    for (const std::string& failure : *failures)
        if (!failure.empty()) co_return void(*error = failure);
    auto journaled = std::make_shared<std::string>();
    engine::Wait written = worker.Run([staged, at, journaled] {
        for (const std::string& folder : staged->folders) Files().SyncFolder(folder);
        std::string journal;
        for (const std::string& name : staged->names) journal += name + "\n";
        journal += std::string(kJournalEnd) + "\n";
        ReplaceFileAtomically(at.staging + kJournal, journal.data(), journal.size(), *journaled);
        // The folder for what is set aside; without it every file is simply renamed over.
        MakeFolders(at.replaced, nullptr);
    });
    co_await written;
    if (!journaled->empty()) co_return void(*error = *journaled);
    // The bundles in any order; the list files and the index after them, in their order.
    const auto last = std::find_if(staged->names.begin(), staged->names.end(),
                                   [&](const std::string& name) { return SwitchOrder(name, at) > 0; });
    auto bundles = std::make_shared<std::vector<std::string>>(staged->names.begin(), last);
    auto lists = std::make_shared<std::vector<std::string>>(last, staged->names.end());
    auto moved = std::make_shared<std::vector<Moved>>(lanes);
    engine::Wait spread = OnLanes(lanes, [bundles, at, moved, lanes, syncs](std::size_t lane) {
        MoveStaged(*bundles, lane, lanes, at, (*moved)[lane], syncs.get());
    });
    co_await spread;
    auto all = std::make_shared<Moved>();
    for (const Moved& lane : *moved) all->Add(lane);
    engine::Wait sealed = worker.Run([lists, at, all, syncs] {
        if (!all->error.empty()) return;
        MoveStaged(*lists, 0, 1, at, *all, syncs.get());
        if (all->error.empty()) SealSwitch(*all, at);
    });
    co_await sealed;
    // Freeing the replaced files' blocks waits for no one.
    worker.PostBackground(worker.NewLane(), [at] { DropReplaced(at); });
    ForgetInstalled();
    if (!all->error.empty()) *error = all->error;
}

void CheckBundlesAgainstRelease() { engine::AssetBundle::SetFileCheck(Refusal); }

}  // namespace content
