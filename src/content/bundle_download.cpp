#include "content/bundle_download.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_set>

#include "content/hot_update_lists.h"
#include "content/manifest_check.h"
#include "content/release_store.h"
#include "content/resource_names.h"
#include "engine/file_worker.h"
#include "engine/log.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"
#include "helpers/digest.h"
#include "helpers/text_lines.h"

namespace content {

namespace {

// Folders this world has made or found: a run of a thousand bundles in one folder asks the
// file system once. When a file cannot be opened the folders are asked again; a bundle folder
// removed meanwhile makes the rename fail, which is logged and leaves the bundle unrecorded.
// Shared by the file worker's threads.
struct KnownFolders {
    std::mutex mutex;
    std::unordered_set<std::string> folders;

    void Ensure(const std::string& folder) {
        {
            std::lock_guard lock(mutex);
            if (folders.count(folder)) return;
        }
        if (!MakeFolders(folder, nullptr)) return;
        std::lock_guard lock(mutex);
        folders.insert(folder);
    }
    void Forget() {
        std::lock_guard lock(mutex);
        folders.clear();
    }
};

std::shared_ptr<KnownFolders> Folders() {
    auto& folders = engine::WorldValue<struct KnownFoldersKey, std::shared_ptr<KnownFolders>>();
    if (!folders) folders = std::make_shared<KnownFolders>();
    return folders;
}

// Smaller downloads are fetched again whole rather than resumed: the note that lets a later
// start ask for the rest would cost more than the bytes.
constexpr std::uint64_t kResumableBytes = 256 * 1024;
// A download's bytes waiting for its writer; past this the transfer is held until it catches up.
constexpr std::size_t kQueuedBytes = 1 << 20;

// The file side of one download: touched by the jobs of its lane, one at a time, and by the
// main thread only while none of them runs (before the first, after a completion).
struct FileSide {
    std::string target, partPath, sidecar, partFolder;
    std::optional<ReleaseFile> release;
    bool checkMd5 = false;
    bool manifest = false;
    Durability durability = Durability::Renamed;
    AtomicFileWriter file;
    helpers::DigestStream md5{helpers::DigestKind::MD5};
    helpers::DigestStream sha{helpers::DigestKind::SHA256};
    bool fresh = false;  // the folders held no file of it when the pass began
    // Set by the preparing job.
    bool kept = false;  // the target already holds the release's bytes
    bool open = false;
    std::uint64_t have = 0;  // bytes of an earlier start's part to go on after
    std::string validator;
    // Set as it goes.
    bool resumable = false;
    bool writeFailed = false;
    // Set by the finishing job.
    std::string refusal;          // why the bytes are not saved (logged by the main thread)
    std::vector<unsigned char> manifestBytes;  // for the main thread's manifest check
    bool saved = false;
};

// fresh: the folders held no file of this download when the pass began.
void Prepare(FileSide& f, KnownFolders& folders, bool fresh) {
    // Verified by an earlier start that did not get to install it: kept, not fetched again.
    if (!fresh && f.release && FileMatches(f.target, *f.release)) {
        f.kept = true;
        return;
    }
    folders.Ensure(HotUpdateLists::GetDirectoryName(f.target));
    if (!f.partFolder.empty()) folders.Ensure(f.partFolder);
    // A download an earlier start began of these very bytes goes on where it stopped, when the
    // server's validator says the file is still the one it was.
    if (!fresh && f.release) {
        std::vector<std::string> kept = helpers::SplitLines(helpers::ReadTextFile(f.sidecar).value_or(""));
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(f.partPath, ec);
        if (!ec && size > 0 && size < f.release->size && kept.size() >= 2 && kept[0] == f.release->sha256 &&
            !kept[1].empty()) {
            f.validator = kept[1];
            f.have = size;
        }
    }
    const std::string part = f.partFolder.empty() ? std::string() : f.partPath;
    auto openFile = [&] { return f.have > 0 ? f.file.Resume(f.target, f.partPath) : f.file.Open(f.target, part); };
    f.open = openFile();
    if (!f.open) {  // a folder may have gone since it was seen: ask again, once
        folders.Forget();
        folders.Ensure(HotUpdateLists::GetDirectoryName(f.target));
        if (!f.partFolder.empty()) folders.Ensure(f.partFolder);
        f.open = openFile();
    }
    f.writeFailed = !f.open;
}

// At the answer's first bytes: a range of the kept part goes on after it (its bytes hashed
// first), a whole answer (the file changed) starts again from 0; a large download leaves a note
// of what validates its bytes, for a start that finds them cut short.
void Begin(FileSide& f, bool resumed, const std::string& valid) {
    if (resumed) {
        std::ifstream kept(f.partPath, std::ios::binary);
        char chunk[64 * 1024];
        while (kept.read(chunk, sizeof chunk) || kept.gcount() > 0) {
            const auto n = static_cast<std::size_t>(kept.gcount());
            if (f.checkMd5) f.md5.Add(chunk, n);
            f.sha.Add(chunk, n);
        }
    } else if (f.have > 0 && !f.file.Restart()) {
        f.writeFailed = true;
        return;
    }
    if (f.release && !valid.empty() && f.release->size >= kResumableBytes) {
        // Only a hint: a note lost to a power cut means the download starts again from 0, and
        // the whole file's SHA-256 decides what is kept.
        const std::string text = f.release->sha256 + "\n" + valid + "\n";
        AtomicFileWriter note;
        f.resumable = note.Open(f.sidecar) && note.Write(text.data(), text.size()) && note.Commit(Durability::Renamed);
    }
}

// The answer's first bytes, and how it began.
struct Start {
    bool resumed = false;
    std::string validator;
};

void Write(FileSide& f, const std::string& chunk) {
    if (f.writeFailed) return;
    if (f.checkMd5) f.md5.Add(chunk.data(), chunk.size());
    if (f.release) f.sha.Add(chunk.data(), chunk.size());
    if (!f.file.Write(chunk.data(), chunk.size())) f.writeFailed = true;
}

void Check(FileSide& f, std::uint64_t received, const std::string& expectedMd5, const std::string& name) {
    std::error_code ec;
    if (f.resumable || f.have > 0 || !f.fresh) std::filesystem::remove(f.sidecar, ec);
    if (f.release) {
        std::string got = f.sha.Hex();
        if (received != f.release->size || got != f.release->sha256) {
            f.refusal = "bundle " + name + " arrived with SHA-256 " + got + " (" + std::to_string(received) +
                        " bytes) instead of the release's " + f.release->sha256 + " (" +
                        std::to_string(f.release->size) + " bytes); not saved";
            return;
        }
    }
    if (f.checkMd5) {
        std::string got = f.md5.Hex();
        if (!helpers::SameHexDigest(got, expectedMd5)) {
            f.refusal = "bundle " + name + " arrived with MD5 " + got + " instead of " + expectedMd5 + "; not saved";
            return;
        }
    }
    if (f.manifest) {
        if (auto text = helpers::ReadTextFile(f.file.temporaryPath())) f.manifestBytes.assign(text->begin(), text->end());
    }
}

}  // namespace

engine::Routine DownloadToFile(std::string url, std::string target, std::string name, DownloadRules rules,
                               DownloadResult* result, std::string successLine) {
    DownloadResult own;
    if (!result) result = &own;
    *result = {};
    if (rules.saved) *rules.saved = false;
    engine::FileWorker& worker = engine::World::Current().Owned<engine::FileWorker>();
    const engine::FileWorker::Lane lane = worker.NewLane();
    auto f = std::make_shared<FileSide>();
    f->target = target;
    f->release = rules.release;
    f->checkMd5 = !rules.expectedMd5.empty();
    f->manifest = rules.manifest;
    f->durability = rules.durability;
    if (!rules.partFolder.empty()) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '%');  // one file per bundle name
        f->partFolder = rules.partFolder;
        f->partPath = rules.partFolder + flat + ".part";
    } else {
        f->partPath = AtomicFileWriter::TemporaryNameFor(target);
    }
    f->sidecar = f->partPath + ".validator";
    // A download with nothing of an earlier start goes on the network at once, its file opened
    // on the lane meanwhile; the others first learn what the earlier start left.
    const bool fresh = f->fresh =
        rules.existing && !rules.existing->count(target) && !rules.existing->count(f->sidecar);
    // Each wait is made before it is awaited (see FileWorker::Run).
    engine::Wait prepared = worker.Run(lane, [f, folders = Folders(), fresh] { Prepare(*f, *folders, fresh); });
    if (!fresh) {
        co_await prepared;
        if (f->kept) {
            result->saved = true;
            if (rules.saved) *rules.saved = true;
            co_return;
        }
        if (!f->open) {
            engine::Log::Error("cannot write file " + target + ": " + f->file.error());
            co_return;
        }
    }

    // What the main thread keeps of the transfer while the lane writes.
    struct Flow {
        std::uint64_t received = 0;
        std::size_t queued = 0;  // bytes posted to the lane, not yet written
        bool tooLong = false, begun = false, failed = false;
        std::vector<std::string> spare;  // written pieces' buffers, for the next ones
    };
    auto flow = std::make_shared<Flow>();
    const std::uint64_t have = fresh ? 0 : f->have;
    auto request = engine::WebRequest::Get(url);
    if (have > 0) {
        request->SetHeader("Range", "bytes=" + std::to_string(have) + "-");
        request->SetHeader("If-Range", f->validator);
    }
    std::weak_ptr<engine::WebRequest> weak = request;
    // At the answer's first bytes: how it began, or nothing when it is not the range asked for.
    auto begin = [flow, weak, have, name, total = f->release ? f->release->size : 0]() -> std::optional<Start> {
        flow->begun = true;
        auto r = weak.lock();
        Start start;
        if (have > 0 && r->responseStatus() == 206) {
            if (!r->responseHeader("Content-Range").starts_with("bytes " + std::to_string(have) + "-"))
                return std::nullopt;
            engine::Log::Info("download of " + name + " resumed at byte " + std::to_string(have) + " of " +
                              std::to_string(total));
            flow->received = have;
            start.resumed = true;
        }
        std::string etag = r->responseHeader("ETag");
        start.validator = !etag.empty() && !etag.starts_with("W/") ? etag : r->responseHeader("Last-Modified");
        return start;
    };
    request->StreamTo([&worker, lane, f, flow, weak, begin](const char* data, std::size_t size) {
        if (flow->failed) return false;
        std::optional<Start> start;
        if (!flow->begun && !(start = begin())) return false;
        flow->received += size;
        if (f->release && flow->received > f->release->size) {
            flow->tooLong = true;
            return false;
        }
        flow->queued += size;
        // A large download's pieces reuse a few buffers rather than allocate one each.
        std::string piece;
        if (!flow->spare.empty()) {
            piece = std::move(flow->spare.back());
            flow->spare.pop_back();
        }
        piece.assign(data, size);
        worker.Post(lane, [f, flow, weak, start, chunk = std::move(piece)]() mutable -> engine::FileWorker::Completion {
            if (start && !f->writeFailed) Begin(*f, start->resumed, start->validator);
            Write(*f, chunk);
            const bool failed = f->writeFailed;
            return [flow, weak, chunk = std::move(chunk), failed]() mutable {
                flow->queued -= chunk.size();
                flow->spare.push_back(std::move(chunk));
                flow->failed = flow->failed || failed;
                auto r = weak.lock();
                // Let the bytes flow again once the writer has caught up (or to refuse them).
                if (r && r->paused() && (flow->failed || flow->queued <= kQueuedBytes / 2)) r->Resume();
            };
        });
        if (flow->queued > kQueuedBytes) weak.lock()->Pause();
        return true;
    });
    co_await request->Send();
    const bool succeeded = request->result() == engine::WebResult::Success && !flow->tooLong;
    if (succeeded) {
        // A bundle is checked and, when sound, put in place by the same job; the manifest waits
        // for the main thread's look at it.
        engine::Wait checked = worker.Run(lane, [f, received = flow->received, md5 = rules.expectedMd5, name] {
            if (f->writeFailed) return;
            Check(*f, received, md5, name);
            if (f->refusal.empty() && !f->manifest) f->saved = f->file.Commit(f->durability);
        });
        co_await checked;
    } else {
        // Cut short with a note of its validator: the next start asks for the rest. Bytes past
        // the release's size are no start to go on from.
        engine::Wait kept = worker.Run(lane, [f, keep = !flow->tooLong] {
            if (keep && f->resumable && !f->writeFailed) f->file.Keep();
        });
        co_await kept;
    }
    if (flow->tooLong) {
        engine::Log::Error("bundle " + name + " is longer than the release's " + std::to_string(f->release->size) +
                           " bytes; not saved");
        co_return;
    }
    // A file that could not be written is named by its fault alone: the server was not at fault.
    if (f->writeFailed) {
        engine::Log::Error("cannot write file " + target + ": " + f->file.error());
        if (rules.writeFault) *rules.writeFault = f->file.fault();
        co_return;
    }
    if (!succeeded) {
        result->requestError = request->error();
        if (!rules.failedRequestLine.empty()) engine::Log::Error(rules.failedRequestLine + result->requestError);
        co_return;
    }
    if (!f->refusal.empty()) {
        engine::Log::Error(f->refusal);
        co_return;
    }
    if (f->manifest) {
        if (std::string why = ManifestRefusal(std::move(f->manifestBytes), f->file.temporaryPath()); !why.empty()) {
            engine::Log::Error("manifest not installed: " + why);
            co_return;
        }
    }
    if (!successLine.empty()) engine::Log::Info(successLine);
    if (f->manifest) {
        engine::Wait committed = worker.Run(lane, [f] { f->saved = f->file.Commit(f->durability); });
        co_await committed;
    }
    if (!f->saved) {
        engine::Log::Error("cannot write file " + target + ": " + f->file.error());
        co_return;
    }
    result->saved = true;
    if (rules.saved) *rules.saved = true;
    if (rules.syncs) rules.syncs->Add(target);
}

std::string DownloadPartFolder() { return helpers::BuildPath::_Instance().ResourceFolder() + "downloads.part/"; }

engine::Routine DownloadBundle(std::string bundleName, DownloadRules rules, bool* saved, std::string successLine) {
    if (saved) *saved = false;
    if (helpers::Trim(bundleName).empty()) return {};  // an empty line of a list names nothing
    if (!rules.manifest) {
        if (std::string why = BundleNameRefusal(bundleName); !why.empty()) {
            engine::Log::Error("bundle name refused, " + why + ": " + bundleName);
            return {};
        }
    }
    const helpers::BuildPath& paths = helpers::BuildPath::_Instance();
    if (rules.partFolder.empty()) rules.partFolder = DownloadPartFolder();
    const std::string folder = rules.targetFolder.empty() ? paths.ResourceFolder() : rules.targetFolder;
    std::string line = successLine.empty() ? std::string() : successLine + bundleName;
    rules.saved = saved;
    rules.failedRequestLine = "资源名不存在：";
    return DownloadToFile(paths.FileNetFolder() + bundleName, folder + bundleName, bundleName, std::move(rules),
                          nullptr, std::move(line));
}

}  // namespace content
