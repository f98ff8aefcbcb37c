#pragma once
// Downloads into the resource folder. The bytes are streamed to "<file>.part" as they arrive,
// never held whole in memory, checked, and only then renamed over the file.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "content/atomic_file.h"
#include "content/release_index.h"
#include "engine/routine.h"

namespace content {

class StagedSyncs;

struct DownloadRules {
    std::string expectedMd5;  // when given, bytes of another digest are not saved
    // When given, the release index's size and SHA-256 the bytes must have: the size bounds the
    // download as it arrives; a file already at the target with them is not fetched again.
    std::optional<ReleaseFile> release;
    // Where DownloadBundle saves the file: the resource folder when empty.
    std::string targetFolder;
    // When given, what a failure to write the file meant ("the disk is full") is noted here.
    std::string* writeFault = nullptr;
    bool manifest = false;    // saved only when they are a usable platform manifest
    // Renamed: the caller syncs the folder once after a run of downloads.
    Durability durability = Durability::Renamed;
    // Where the ".part" file grows: beside the target when empty. A small folder of its own
    // spares each download two searches of a large bundle folder.
    std::string partFolder;
    // When given, every file the target and part folders held (by path): a download whose
    // target and resume note are not among them starts at once, without asking the disk first.
    std::shared_ptr<const std::unordered_set<std::string>> existing;
    // When given, the saved file is put on disk in the background by these syncs.
    std::shared_ptr<StagedSyncs> syncs;
    // When given, set to whether the file was saved, once the download ends.
    bool* saved = nullptr;
    // When not empty, a failed request is logged as this text and the request's error.
    std::string failedRequestLine;
};

struct DownloadResult {
    bool saved = false;
    std::string requestError;  // why the request failed; empty when it did not
};

// Fetches url into the file target (name: how the lines call it); result may be null. A failed
// request is reported as rules.failedRequestLine says (or left to the caller); every other
// refusal (digest, manifest, writing) has its own error line. successLine, when not empty, is
// logged before saving.
engine::Routine DownloadToFile(std::string url, std::string target, std::string name, DownloadRules rules,
                               DownloadResult* result, std::string successLine = {});

// The resource folder's "downloads.part/", where DownloadBundle's files grow.
std::string DownloadPartFolder();

// Fetches the server's file of that name (under the platform folder) to the same name in the
// resource folder, growing in the folder's "downloads.part/"; *saved (when given) tells whether
// it was saved, once the routine has ended. A name the folder may not take is refused before
// any request (the platform manifest is downloaded with rules.manifest), and the routine is
// empty; a failed request is logged "资源名不存在：" with its error text. successLine, when not
// empty, is logged with the name before saving. The routine is the download's own: a run of
// downloads costs no frame of a wrapping routine per bundle.
engine::Routine DownloadBundle(std::string bundleName, DownloadRules rules, bool* saved,
                               std::string successLine = {});


}  // namespace content
