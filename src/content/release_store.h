#pragma once
// The release the device runs, and the switch to a new one.
//
// RF/release.json and RF/release.json.sig are the installed release, checked against the
// trusted key the first time a run needs them. A new release's files are staged in
// RF/.staging/ (each verified against the new index before it is renamed there), then moved
// into place under RF/.staging/journal: a start that finds the journal completes the move
// before anything reads the folder, so readers see the old release or the new one, never a mix.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/release_index.h"
#include "engine/file_worker.h"
#include "engine/routine.h"

namespace content {

class StagedSyncs;

// RF + ".staging/".
std::string StagingFolder();

struct InstalledRelease {
    bool trusted = false;
    ReleaseIndex index;
    std::string bytes;  // release.json as installed
};
// The installed release of this world (an interrupted switch is completed first).
const InstalledRelease& Installed();
// Read again at the next Installed(), after a switch or a first-run install.
void ForgetInstalled();

// Whether the file holds what the index lists (size, then SHA-256).
bool FileMatches(const std::string& path, const ReleaseFile& file);

// Puts every staged file and folder on disk (our files only), then, under a journal naming
// them, moves every staged file into RF, the list files and the release index last, and removes
// the staging folder; the file work runs on the world's file worker. *error is set when a file
// could not be synced (nothing moved) or moved (the journal stays, and the next start completes
// the move).
// With syncs, the files those syncs have already put on disk are not synced again.
engine::Routine SwitchToStaged(std::string* error, std::shared_ptr<const StagedSyncs> syncs = nullptr);

// Staged files put on disk in the background as they arrive, one at a time on a lane of their
// own, and the installed files they will replace given a second name among those the switch
// sets aside (so that moving over them frees nothing): on a slow link the disk keeps up and the
// switch only moves; on a fast one the switch does what the lane has not reached, many at a
// time. One per staging.
class StagedSyncs : public std::enable_shared_from_this<StagedSyncs> {
public:
    explicit StagedSyncs(engine::FileWorker& worker);
    // Main thread, once path (a staged file that no longer changes) is in place.
    void Add(const std::string& path);
    // By the staged file's name in the staging folder: whether it is on disk, and whether the
    // installed file of that name already has its name among the set-aside.
    bool Synced(const std::string& name) const;
    bool SetAside(const std::string& name) const;

private:
    engine::FileWorker& worker_;
    const engine::FileWorker::Lane lane_;
    const std::string rf_, staging_, replaced_;
    mutable std::mutex mutex_;
    std::unordered_set<std::string> synced_, setAside_;
};

// Bundles read from RF must be the installed release's: a damaged one is refused at open (and
// removed, so the next update fetches it again). Installed in the running world.
void CheckBundlesAgainstRelease();

}  // namespace content
