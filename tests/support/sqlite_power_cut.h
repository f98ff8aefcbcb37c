#pragma once
// A SQLite VFS over the default one that records every write, truncation, sync and deletion of
// the database files under one folder, so that a test can build what a power cut at any point
// of what was recorded leaves: a file keeps what it held at its last sync; writes not yet
// synced are dropped (or, in the reordering pass, every other one of them reaches the disk).
// The shared-memory index is never kept: SQLite rebuilds it from the log on the next open.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class SqlitePowerCut {
public:
    // Becomes SQLite's default VFS until destroyed; what is under folder now counts as on disk.
    explicit SqlitePowerCut(std::filesystem::path folder);
    ~SqlitePowerCut();
    SqlitePowerCut(const SqlitePowerCut&) = delete;
    SqlitePowerCut& operator=(const SqlitePowerCut&) = delete;

    std::size_t points() const;
    std::string Describe(std::size_t point) const;
    // Replaces what is under into by the database files a cut after `point` operations leaves.
    void LeaveAfterCut(std::size_t point, bool reorder, const std::filesystem::path& into) const;

    enum class Op { Write, Truncate, Sync, Delete };
    struct Record {
        Op op;
        std::string file;   // relative to the folder
        long long offset;   // write offset, or truncated size
        std::string bytes;  // write
        bool syncFolder;    // delete
    };
    // Called by the VFS (any thread); false for a file outside the folder.
    bool Tracked(const char* path, std::string* relative) const;
    void Add(Record record);

    struct Vfs;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::string> initial_;
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::unique_ptr<Vfs> vfs_;
};

}  // namespace testing_support
