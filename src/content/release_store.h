#pragma once
// The release the device runs, and the switch to a new one.
//
// RF/release.json and RF/release.json.sig are the installed release, checked against the
// trusted key the first time a run needs them. A new release's files are staged in
// RF/.staging/ (each verified against the new index before it is renamed there), then moved
// into place under RF/.staging/journal: a start that finds the journal completes the move
// before anything reads the folder, so readers see the old release or the new one, never a mix.
#include <string>
#include <vector>

#include "content/release_index.h"
#include "engine/routine.h"

namespace content {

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
engine::Routine SwitchToStaged(std::string* error);

// Bundles read from RF must be the installed release's: a damaged one is refused at open (and
// removed, so the next update fetches it again). Installed in the running world.
void CheckBundlesAgainstRelease();

}  // namespace content
