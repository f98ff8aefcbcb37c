#include "content/unzip.h"

#include <zip.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "content/atomic_file.h"
#include "content/safe_path.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace content {

namespace {

constexpr std::size_t kCopyBuffer = 1024;

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

class UnzipFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void EnsureFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    fs::create_directories(folder, ec);
    if (ec) throw UnzipFailure("cannot create folder " + folder + ": " + ec.message());
}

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

void CopyEntry(zip_t* archive, zip_uint64_t index, const std::string& target, Durability durability) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) throw UnzipFailure(std::string("cannot open entry: ") + zip_strerror(archive));
    AtomicFileWriter out;
    if (!out.Open(target)) throw UnzipFailure(out.error());
    char buffer[kCopyBuffer];
    for (;;) {
        zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) throw UnzipFailure(std::string("cannot read entry: ") + zip_file_strerror(entry.get()));
        if (n == 0) break;
        if (!out.Write(buffer, static_cast<std::size_t>(n))) throw UnzipFailure(out.error());
    }
    if (!out.Commit(durability)) throw UnzipFailure(out.error());
}

std::string EntryName(zip_t* archive, zip_uint64_t index) {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    return raw ? raw : "";
}

void UnpackEntry(zip_t* archive, zip_uint64_t index, const std::string& folder, Durability durability) {
    std::string name = EntryName(archive, index);
    engine::Log::Info(folder + ":entry.Name:" + name);
    if (name.empty()) return;
    if (!StaysInsideFolder(name)) {
        engine::Log::Error("unzip: skipped an entry that leaves the folder: " + name);
        return;
    }
    std::vector<std::string> parts = SplitSlash(name);
    std::string built = folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        built += "/" + parts[i];
        EnsureFolder(built);
    }
    std::string target = CombinePath(folder, name);
    engine::Log::Info("filePathName1:" + target);
    if (name.back() == '/') {
        engine::Log::Info("filePathName2:" + target);
        EnsureFolder(target);
        return;
    }
    engine::Log::Info("filePathName3:" + target);
    CopyEntry(archive, index, target, durability);
}

}  // namespace

std::string CombinePath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool UnzipArchive(const std::string& archive, const std::string& folder, const UnzipProgress& progress,
                  const std::string& lastEntry) {
    // Exceptions stay inside this function: they carry a failure to its one error line.
    try {
        EnsureFolder(folder);
        int code = 0;
        std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY, &code));
        if (!zip) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw UnzipFailure("cannot open " + archive + ": " + text);
        }
        zip_int64_t count = zip_get_num_entries(zip.get(), 0);
        std::vector<zip_uint64_t> order;
        std::vector<zip_uint64_t> last;
        for (zip_int64_t i = 0; i < count; ++i) {
            auto index = static_cast<zip_uint64_t>(i);
            (!lastEntry.empty() && EntryName(zip.get(), index) == lastEntry ? last : order).push_back(index);
        }
        const std::size_t total = order.size() + last.size();
        order.insert(order.end(), last.begin(), last.end());
        // Each entry is whole once renamed, which a killed process cannot undo; only the last
        // entries, which tell a later start that the package arrived, wait for the disk.
        for (std::size_t done = 0; done < total; ++done) {
            if (progress) progress(done, total);
            bool marker = done >= total - last.size();
            UnpackEntry(zip.get(), order[done], folder, marker ? Durability::Flushed : Durability::Renamed);
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ZipUtility.UnzipFile]: ") + e.what());
        return false;
    }
}

}  // namespace content
