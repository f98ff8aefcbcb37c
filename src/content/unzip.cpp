/*
 * Unpacks a zip package into a folder in an order that lets the manifest act as the mark of a
 * whole installation. UnzipArchive opens the archive and hands it to an Unpacker, which checks
 * declared sizes and disk space, reads the package's MD5 list, then writes the entries, with the
 * version file and the manifest at the end. File contents are checked against that list as they
 * inflate, and the version file is rewritten to name just those that matched. Serious errors
 * travel as exceptions to UnzipArchive; entries that are merely unacceptable are logged and
 * skipped.
 */
#include "content/unzip.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/atomic_file.h"
#include "content/manifest_check.h"
#include "engine/durable_file.h"
#include "engine/file_fault.h"
#include "engine/log.h"
#include "helpers/digest.h"
#include "helpers/safe_path.h"
#include "helpers/text_lines.h"

namespace fs = std::filesystem;

namespace content {

namespace {

constexpr std::size_t kCopyBuffer = 64 * 1024;

struct ZipCloser {
    // Discarding closes the archive without trying to write anything back, which suits one opened
    // for reading.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Thrown for what must end the whole unpacking; unwinding closes the open entry and removes the
// half-written output on the way to UnzipArchive.
class UnzipFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// New names need their folder synced before the manifest vouches for them.
void EnsureFolder(const std::string& folder, std::set<std::string>* named) {
    std::vector<std::string> made;
    if (int code = engine::MakeFolders(folder, &made))
        throw UnzipFailure("cannot create folder " + folder + ": " + std::strerror(code));
    // A new folder's name is recorded in its parent, so it is the parent that has to be synced:
    // making "RF/a" puts "RF" in the set.
    for (const std::string& f : made) named->insert(engine::ParentFolder(f));
}

// Empty parts are kept: "a/b/" gives "a", "b" and "", so Unpack can treat everything before the
// last part as a folder, for file and folder entries alike.
std::vector<std::string> SplitSlash(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = name.find('/', start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// An unpacked file written in place, unsynced: the package's manifest, unpacked last, is what
// makes an installation whole, so a killed unpacking is redone by the next start anyway, and
// the files are synced in one batch before the manifest. A file left unfinished by a failure is
// removed.
class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {
        if (int code = file_.Open(path_)) Fail("cannot create", code);
    }
    ~OutputFile() {
        // A file still open here means an exception cut the writing short; after a successful
        // Close the destructor leaves the file alone.
        if (!file_.IsOpen()) return;
        file_.Close();
        engine::DurableFiles::Current().Remove(path_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const char* data, std::size_t size) {
        if (int code = file_.Write(data, size)) Fail("cannot write", code);
    }
    void Close() {
        if (int code = file_.Close()) {
            // Removed here because the destructor acts only on a file that is still open.
            engine::DurableFiles::Current().Remove(path_);
            Fail("cannot close", code);
        }
    }

private:
    [[noreturn]] void Fail(const char* what, int code) {
        throw UnzipFailure(std::string(what) + " " + path_ + ": " + engine::FileFault(code));
    }
    std::string path_;
    engine::DurableFile file_;
};

// What the archive's directory says about one entry. The sizes are claims, and zero when the
// archive gives none, so they serve for early refusals while Inflate counts the real bytes.
struct Entry {
    zip_uint64_t index = 0;
    std::string name;
    zip_uint64_t size = 0;        // as declared
    zip_uint64_t compressed = 0;  // as declared
    bool symlink = false;
};

// One run over one archive. It borrows the zip handle and the rules, which must outlive it, and
// its counters and sets build up over the run, so an instance is meant for a single Run.
class Unpacker {
public:
    Unpacker(zip_t* zip, std::string folder, const PackageRules& rules)
        : zip_(zip), folder_(std::move(folder)), rules_(rules) {}

    void Run(const UnzipProgress& progress) {
        // The folder has to exist before CheckFreeSpace can ask its file system for the free
        // space.
        EnsureFolder(folder_, &named_);
        std::vector<Entry> order = ReadDirectory();
        CheckFreeSpace(order);
        // The digests must be known before the first file is unpacked, though the version file
        // itself is written near the end.
        ReadVersions(order);
        for (std::size_t done = 0; done < order.size(); ++done) {
            // Reported before each entry, so three entries give 0, 1 and 2 of 3, and the full
            // count is never reported.
            if (progress) progress(done, order.size());
            Unpack(order[done]);
        }
    }

private:
    // Entries in archive order, then the version file, then the manifest.
    std::vector<Entry> ReadDirectory() {
        zip_int64_t count = zip_get_num_entries(zip_, 0);
        std::vector<Entry> order, versions, manifests;
        for (zip_int64_t i = 0; i < count; ++i) {
            Entry e;
            e.index = static_cast<zip_uint64_t>(i);
            const char* raw = zip_get_name(zip_, e.index, ZIP_FL_ENC_GUESS);
            // An entry whose name cannot be read gets an empty one, which Unpack skips.
            e.name = raw ? raw : "";
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(zip_, e.index, 0, &st) != 0) throw UnzipFailure(zip_strerror(zip_));
            e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            e.compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
            zip_uint8_t opsys = 0;
            zip_uint32_t attributes = 0;
            if (zip_file_get_external_attributes(zip_, e.index, 0, &opsys, &attributes) == 0 &&
                opsys == ZIP_OPSYS_UNIX)
                e.symlink = S_ISLNK(attributes >> 16);
            if (e.size > rules_.limits.maxEntryBytes)
                throw UnzipFailure("entry " + e.name + " declares " + std::to_string(e.size) +
                                   " bytes, more than the limit of " + std::to_string(rules_.limits.maxEntryBytes));
            // Both tests are made before the entry is moved into a list, as its name is not usable
            // afterwards. An empty rule means the package has no such special entry.
            bool last = !rules_.manifestEntry.empty() && e.name == rules_.manifestEntry;
            bool versions_ = !rules_.versionEntry.empty() && e.name == rules_.versionEntry;
            (last ? manifests : versions_ ? versions : order).push_back(std::move(e));
        }
        // The version file follows the ordinary files because its content depends on which of them
        // were kept; the manifest follows both because it vouches for them.
        order.insert(order.end(), versions.begin(), versions.end());
        order.insert(order.end(), manifests.begin(), manifests.end());
        return order;
    }

    // Checked before anything is written, so a disk too full leaves the folder as it was. An
    // entry written over a file of the same name reuses that file's space: what a package needs
    // is what its entries grow by, plus its largest entry for the files replaced whole.
    void CheckFreeSpace(const std::vector<Entry>& entries) const {
        std::uint64_t declared = 0, growth = 0, largest = 0;
        for (const Entry& e : entries) {
            declared += e.size;
            largest = std::max<std::uint64_t>(largest, e.size);
            std::error_code ec;
            const std::uint64_t existing = std::filesystem::file_size(CombinePath(folder_, e.name), ec);
            // An error, as for a file not there yet, counts the entry in full; a smaller or equal
            // replacement adds nothing. A 100-byte entry over a 60-byte file plus a new 30-byte
            // one grow by 70, and with the largest at 100 the need is 170 plus the margin.
            if (ec) growth += e.size;
            else if (existing < e.size) growth += e.size - existing;
        }
        if (declared > rules_.limits.maxTotalBytes)
            throw UnzipFailure("the package declares " + std::to_string(declared) + " bytes, more than the limit of " +
                               std::to_string(rules_.limits.maxTotalBytes));
        struct statvfs fsInfo;
        if (::statvfs(folder_.c_str(), &fsInfo) != 0) return;  // unknown: the writes will tell
        // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize: 1000
        // blocks of 4096 bytes are 4096000 bytes.
        std::uint64_t free = static_cast<std::uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize;
        const std::uint64_t needed = growth + largest + rules_.limits.freeSpaceMargin;
        if (free < needed)
            throw UnzipFailure(engine::FileFault(ENOSPC) + ": unpacking into " + folder_ + " needs " +
                               std::to_string(needed) + " bytes free, " + std::to_string(free) + " are");
    }

    // Inflates an entry into sink, within the limits, whatever the archive declared.
    template <class Sink>
    void Inflate(const Entry& e, Sink&& sink) {
        std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip_, e.index, 0));
        if (!file) throw UnzipFailure("cannot open entry " + e.name + ": " + zip_strerror(zip_));
        const UnpackLimits& limits = rules_.limits;
        std::uint64_t got = 0;
        char buffer[kCopyBuffer];
        for (;;) {
            zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
            if (n < 0) throw UnzipFailure("cannot read entry " + e.name + ": " + zip_file_strerror(file.get()));
            if (n == 0) return;
            // Both totals are raised and tested before the sink sees the chunk, so bytes beyond a
            // limit are never written or kept in memory. The package total covers the entries
            // inflated to memory too.
            got += static_cast<std::uint64_t>(n);
            inflated_ += static_cast<std::uint64_t>(n);
            if (got > limits.maxEntryBytes)
                throw UnzipFailure("entry " + e.name + " inflates past the limit of " +
                                   std::to_string(limits.maxEntryBytes) + " bytes");
            if (inflated_ > limits.maxTotalBytes)
                throw UnzipFailure("the package inflates past the limit of " + std::to_string(limits.maxTotalBytes) +
                                   " bytes");
            // Small entries are exempt up to the floor, as short repetitive data compresses very
            // well. The division drops the remainder: with 10 compressed bytes and a limit of 100,
            // 1009 bytes pass and 1010 do not. An undeclared compressed size counts as 1, which
            // also avoids dividing by zero.
            if (got > limits.ratioFloorBytes && got / std::max<zip_uint64_t>(e.compressed, 1) > limits.maxRatio)
                throw UnzipFailure("entry " + e.name + " inflates more than " + std::to_string(limits.maxRatio) +
                                   " times its compressed size");
            sink(buffer, static_cast<std::size_t>(n));
        }
    }

    std::string InflateToMemory(const Entry& e) {
        std::string bytes;
        Inflate(e, [&](const char* data, std::size_t size) { bytes.append(data, size); });
        return bytes;
    }

    // The digests the package's version file lists, first line of a name first.
    void ReadVersions(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            // The first matching entry that is not a link is used, and its text is kept so that
            // UnpackVersions need not inflate it again.
            if (e.name != rules_.versionEntry || e.symlink) continue;
            versionText_ = InflateToMemory(e);
            for (const std::string& line : helpers::SplitLines(versionText_)) {
                auto md5 = helpers::SecondField(line);
                // Lines without a second field list no digest and are passed over; try_emplace
                // leaves an earlier digest for the same name in place.
                if (md5) listed_.try_emplace(helpers::Trim(helpers::FirstField(line)), helpers::Trim(*md5));
            }
            haveVersions_ = true;
            return;
        }
    }

    void Unpack(const Entry& e) {
        engine::Log::Info(folder_ + ":entry.Name:" + e.name);
        if (e.name.empty()) return;
        if (!helpers::StaysInsideFolder(e.name)) {
            engine::Log::Error("unzip: skipped an entry that leaves the folder: " + e.name);
            return;
        }
        if (e.symlink) {
            engine::Log::Error("unzip: skipped a symbolic link: " + e.name);
            return;
        }
        std::vector<std::string> parts = SplitSlash(e.name);
        std::string built = folder_;
        // An archive need not hold entries for its folders, so a file's parents are made from its
        // name: "a/b/c.bin" makes "a", then "a/b".
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            built += "/" + parts[i];
            EnsureFolder(built, &named_);
        }
        std::string target = CombinePath(folder_, e.name);
        engine::Log::Info("filePathName1:" + target);
        if (e.name.back() == '/') {
            engine::Log::Info("filePathName2:" + target);
            EnsureFolder(target, &named_);
            return;
        }
        engine::Log::Info("filePathName3:" + target);
        // The name is not empty at this point, so an empty manifest or version rule matches
        // nothing.
        if (e.name == rules_.manifestEntry) return UnpackManifest(e, target);
        if (e.name == rules_.versionEntry && haveVersions_) return UnpackVersions(target);
        UnpackFile(e, target);
    }

    void UnpackFile(const Entry& e, const std::string& target) {
        auto listed = listed_.find(e.name);
        std::unique_ptr<helpers::DigestStream> md5;
        // The digest is taken from the same chunks that are written, which spares reading the file
        // again.
        if (listed != listed_.end()) md5 = std::make_unique<helpers::DigestStream>(helpers::DigestKind::MD5);
        OutputFile out(target);
        // Noted as soon as the file exists, so that SyncWritten covers both its bytes and its new
        // name.
        Written(target);
        Inflate(e, [&](const char* data, std::size_t size) {
            if (md5) md5->Add(data, size);
            out.Write(data, size);
        });
        out.Close();
        // A file the package lists no digest for stays on disk but is not added to kept_, so
        // UnpackVersions writes no line for it.
        if (!md5) return;
        if (std::string got = md5->Hex(); !helpers::SameHexDigest(got, listed->second)) {
            engine::DurableFiles::Current().Remove(target);
            // SyncWritten would fail on a file that is gone, so the removed one must leave the
            // set. A mismatch does not stop the unpacking.
            written_.erase(target);
            engine::Log::Error("unzip: " + e.name + " has the MD5 " + got + ", its package lists " + listed->second +
                               "; not kept");
            return;
        }
        kept_.insert(e.name);
    }

    // Only the lines of the entries kept: the others are fetched by the next check.
    void UnpackVersions(const std::string& target) {
        std::string text;
        for (const std::string& line : helpers::SplitLines(versionText_)) {
            std::string name = helpers::Trim(helpers::FirstField(line));
            // With lines for "a" and "b" where the MD5 of "b" was wrong, the installed version
            // file has the line for "a" alone.
            if (kept_.count(name) == 0) continue;
            text += helpers::Trim(line);
            text += '\n';
        }
        OutputFile out(target);
        Written(target);
        out.Write(text.data(), text.size());
        out.Close();
    }

    void Written(const std::string& file) {
        written_.insert(file);
        named_.insert(engine::ParentFolder(file));
    }

    // Everything unpacked so far on disk, names and bytes, before the manifest vouches for it.
    void SyncWritten() {
        // Files go first, then folders in reverse order: a path sorts after its own prefix, so
        // "RF/a" is synced before "RF". Clearing the sets afterwards keeps a later call from
        // repeating the work.
        engine::DurableFiles& files = engine::DurableFiles::Current();
        for (const std::string& file : written_)
            if (int code = files.SyncPath(file)) throw UnzipFailure("cannot flush " + file + ": " + std::strerror(code));
        for (auto it = named_.rbegin(); it != named_.rend(); ++it)
            if (int code = files.SyncFolder(*it))
                throw UnzipFailure("cannot flush folder " + *it + ": " + std::strerror(code));
        written_.clear();
        named_.clear();
    }

    void UnpackManifest(const Entry& e, const std::string& target) {
        // Held in memory so that the whole manifest can be judged before the installed one is
        // touched. A refused manifest is logged without an exception, so the run still ends as a
        // success and a manifest already in the folder stays.
        std::string bytes = InflateToMemory(e);
        if (std::string why = ManifestRefusal({bytes.begin(), bytes.end()}, e.name); !why.empty()) {
            engine::Log::Error("unzip: manifest not installed: " + why);
            return;
        }
        // Must precede the replacement: after a power loss, a manifest on disk ahead of the files
        // would vouch for contents that never arrived.
        SyncWritten();
        std::string error;
        // Durable before the installation counts as whole.
        if (!ReplaceFileAtomically(target, bytes.data(), bytes.size(), error)) throw UnzipFailure(error);
    }

    zip_t* zip_;
    std::string folder_;
    const PackageRules& rules_;
    // Bytes inflated so far over all entries, held against maxTotalBytes.
    std::uint64_t inflated_ = 0;
    bool haveVersions_ = false;
    std::string versionText_;
    // Expected MD5 by entry name, from the package's version file.
    std::unordered_map<std::string, std::string> listed_;
    // Names whose contents matched their listed MD5; these decide which version lines are written.
    std::unordered_set<std::string> kept_;
    std::set<std::string> written_;  // files unpacked and not yet synced
    std::set<std::string> named_;    // folders with new names not yet synced
};

}  // namespace

// Adds a slash only where one is needed: "a" and "a/" both give "a/b" for "b", and an empty folder
// leaves the name relative.
std::string CombinePath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool UnzipArchive(const std::string& archive, const std::string& folder, const UnzipProgress& progress,
                  const PackageRules& rules) {
    // Exceptions stay inside this function: they carry a failure to its one error line.
    try {
        int code = 0;
        // The handle is declared before the Unpacker that borrows it, so it is closed last, even
        // when an exception passes through.
        std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY, &code));
        if (!zip) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            // With no archive to ask, the open code is turned into text through a temporary error
            // object; the text is copied because zip_error_fini may free it.
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw UnzipFailure("cannot open " + archive + ": " + text);
        }
        // Files finished before a failure stay in the folder; there is no rollback.
        Unpacker(zip.get(), folder, rules).Run(progress);
        return true;
    } catch (const std::exception& e) {
        return engine::Log::Failure(std::string("[ZipUtility.UnzipFile]: ") + e.what());
    }
}

}  // namespace content
