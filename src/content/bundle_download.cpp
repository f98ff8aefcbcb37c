#include "content/bundle_download.h"

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <unordered_set>

#include "content/hot_update_lists.h"
#include "content/manifest_check.h"
#include "content/release_store.h"
#include "content/resource_names.h"
#include "helpers/text_lines.h"
#include "engine/log.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/build_path.h"
#include "helpers/digest.h"

namespace content {

namespace {

// Folders this world has made or found: a run of a thousand bundles in one folder asks the
// file system once. When a file cannot be opened the folders are asked again; a bundle folder
// removed meanwhile makes the rename fail, which is logged and leaves the bundle unrecorded.
std::unordered_set<std::string>& KnownFolders() {
    return engine::WorldValue<struct KnownFoldersKey, std::unordered_set<std::string>>();
}

void EnsureFolder(const std::string& folder) {
    if (KnownFolders().count(folder)) return;
    if (MakeFolders(folder, nullptr)) KnownFolders().insert(folder);
}

}  // namespace

engine::Routine DownloadToFile(std::string url, std::string target, std::string name, DownloadRules rules,
                               DownloadResult* result, std::string successLine) {
    *result = {};
    // Verified by an earlier start that did not get to install it: kept, not fetched again.
    if (rules.release && FileMatches(target, *rules.release)) {
        result->saved = true;
        co_return;
    }
    EnsureFolder(HotUpdateLists::GetDirectoryName(target));
    std::string part;
    if (!rules.partFolder.empty()) {
        EnsureFolder(rules.partFolder);
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '%');  // one file per bundle name
        part = rules.partFolder + flat + ".part";
    }
    // A download an earlier start began of these very bytes goes on where it stopped, when the
    // server's validator says the file is still the one it was.
    const std::string partPath = part.empty() ? AtomicFileWriter::TemporaryNameFor(target) : part;
    const std::string sidecar = partPath + ".validator";
    std::string validator;
    std::uint64_t have = 0;
    if (rules.release) {
        std::vector<std::string> kept = helpers::SplitLines(helpers::ReadTextFile(sidecar).value_or(""));
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(partPath, ec);
        if (!ec && size > 0 && size < rules.release->size && kept.size() >= 2 && kept[0] == rules.release->sha256 &&
            !kept[1].empty()) {
            validator = kept[1];
            have = size;
        }
    }
    AtomicFileWriter file;
    auto openFile = [&] { return have > 0 ? file.Resume(target, partPath) : file.Open(target, part); };
    bool open = openFile();
    if (!open) {  // a folder may have gone since it was seen: ask again, once
        KnownFolders().clear();
        EnsureFolder(HotUpdateLists::GetDirectoryName(target));
        if (!rules.partFolder.empty()) EnsureFolder(rules.partFolder);
        open = openFile();
    }
    if (!open) {
        engine::Log::Error("cannot write file " + target + ": " + file.error());
        co_return;
    }
    helpers::DigestStream md5(helpers::DigestKind::MD5);
    helpers::DigestStream sha(helpers::DigestKind::SHA256);
    const bool checkMd5 = !rules.expectedMd5.empty();
    std::uint64_t received = 0;
    bool tooLong = false, begun = false, resumable = false;
    auto request = engine::WebRequest::Get(url);
    if (have > 0) {
        request->SetHeader("Range", "bytes=" + std::to_string(have) + "-");
        request->SetHeader("If-Range", validator);
    }
    // At the answer's first bytes: a range of the kept part goes on after it, a whole answer (the
    // file changed) starts again from 0.
    auto begin = [&] {
        begun = true;
        if (have > 0 && request->responseStatus() == 206) {
            if (!request->responseHeader("Content-Range").starts_with("bytes " + std::to_string(have) + "-"))
                return false;
            engine::Log::Info("download of " + name + " resumed at byte " + std::to_string(have) + " of " +
                              std::to_string(rules.release->size));
            std::ifstream kept(partPath, std::ios::binary);
            char chunk[64 * 1024];
            while (kept.read(chunk, sizeof chunk) || kept.gcount() > 0) {
                const auto n = static_cast<std::size_t>(kept.gcount());
                if (checkMd5) md5.Add(chunk, n);
                sha.Add(chunk, n);
            }
            received = have;
        } else if (have > 0 && !file.Restart()) {
            return false;
        }
        // What validates these bytes, for a start that finds them cut short.
        std::string etag = request->responseHeader("ETag");
        std::string valid = !etag.empty() && !etag.starts_with("W/") ? etag : request->responseHeader("Last-Modified");
        if (rules.release && !valid.empty()) {
            const std::string text = rules.release->sha256 + "\n" + valid + "\n";
            std::string error;
            resumable = ReplaceFileAtomically(sidecar, text.data(), text.size(), error);
        }
        return true;
    };
    request->StreamTo([&](const char* data, std::size_t size) {
        if (!begun && !begin()) return false;
        received += size;
        if (rules.release && received > rules.release->size) {
            tooLong = true;
            return false;
        }
        if (checkMd5) md5.Add(data, size);
        if (rules.release) sha.Add(data, size);
        return file.Write(data, size);
    });
    co_await request->Send();
    if (tooLong) {
        engine::Log::Error("bundle " + name + " is longer than the release's " + std::to_string(rules.release->size) +
                           " bytes; not saved");
        co_return;
    }
    if (request->result() != engine::WebResult::Success) {
        if (!file.error().empty()) {
            engine::Log::Error("cannot write file " + target + ": " + file.error());
            if (rules.writeFault) *rules.writeFault = file.fault();
        }
        result->requestError = request->error();
        // Cut short with a validator: the next start asks for the rest.
        if (resumable && file.error().empty()) file.Keep();
        co_return;
    }
    std::error_code ec;
    std::filesystem::remove(sidecar, ec);
    if (rules.release) {
        std::string got = sha.Hex();
        if (received != rules.release->size || got != rules.release->sha256) {
            engine::Log::Error("bundle " + name + " arrived with SHA-256 " + got + " (" + std::to_string(received) +
                               " bytes) instead of the release's " + rules.release->sha256 + " (" +
                               std::to_string(rules.release->size) + " bytes); not saved");
            co_return;
        }
    }
    if (checkMd5) {
        std::string got = md5.Hex();
        if (!helpers::SameHexDigest(got, rules.expectedMd5)) {
            engine::Log::Error("bundle " + name + " arrived with MD5 " + got +
                               " instead of " + rules.expectedMd5 + "; not saved");
            co_return;
        }
    }
    if (rules.manifest) {
        if (std::string why = ManifestFileRefusal(file.temporaryPath()); !why.empty()) {
            engine::Log::Error("manifest not installed: " + why);
            co_return;
        }
    }
    if (!successLine.empty()) engine::Log::Info(successLine);
    if (!file.Commit(rules.durability)) {
        engine::Log::Error("cannot write file " + target + ": " + file.error());
        co_return;
    }
    result->saved = true;
}

engine::Routine DownloadBundle(std::string bundleName, DownloadRules rules, bool* saved, std::string successLine) {
    if (saved) *saved = false;
    if (helpers::Trim(bundleName).empty()) co_return;  // an empty line of a list names nothing
    if (!rules.manifest) {
        if (std::string why = BundleNameRefusal(bundleName); !why.empty()) {
            engine::Log::Error("bundle name refused, " + why + ": " + bundleName);
            co_return;
        }
    }
    const helpers::BuildPath& paths = helpers::BuildPath::_Instance();
    if (rules.partFolder.empty()) rules.partFolder = paths.ResourceFolder() + "downloads.part/";
    const std::string folder = rules.targetFolder.empty() ? paths.ResourceFolder() : rules.targetFolder;
    std::string line = successLine.empty() ? std::string() : successLine + bundleName;
    DownloadResult result;
    co_await DownloadToFile(paths.FileNetFolder() + bundleName, folder + bundleName, bundleName, std::move(rules),
                            &result, std::move(line));
    if (!result.requestError.empty()) engine::Log::Error("资源名不存在：" + result.requestError);
    if (saved) *saved = result.saved;
}

}  // namespace content
