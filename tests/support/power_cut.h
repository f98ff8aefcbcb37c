#pragma once
// A durable-file layer that does the real work on disk and records every operation under one
// folder, so that a test can then build, for any point of what was recorded, the folder a
// power cut at that point could leave: a file keeps the bytes it had at its last sync, a folder
// the names it had at its last sync, and whatever was not synced is dropped (or, in the
// reordering passes, reaches the disk before or after what was written earlier).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/durable_file.h"

namespace testing_support {

enum class PowerCut {
    DropUnsynced,     // only what was synced survives
    NamesBeforeData,  // every name change reached the disk, no unsynced byte did
    DataBeforeNames,  // every byte written reached the disk, no unsynced name change did
};
const char* PowerCutName(PowerCut cut);
inline constexpr PowerCut kAllPowerCuts[] = {PowerCut::DropUnsynced, PowerCut::NamesBeforeData,
                                             PowerCut::DataBeforeNames};

class PowerCutFiles final : public engine::DurableFiles {
public:
    // Takes what is under root now as on disk for good; operations outside root are done but
    // not recorded. Installs itself as the current layer until Stop() or destruction.
    explicit PowerCutFiles(std::filesystem::path root);
    ~PowerCutFiles() override;
    void Stop();

    // Cut points: 0 (before the first operation) to points() (after the last).
    std::size_t points() const;
    // "3: rename a.part -> a", for the messages of a failing test.
    std::string Describe(std::size_t point) const;
    // Replaces everything under folder by what a cut after the first `point` operations leaves.
    void LeaveAfterCut(std::size_t point, PowerCut cut, const std::filesystem::path& folder) const;

    int Open(const std::string& path, Mode mode, int* handle) override;
    int Write(int handle, const void* data, std::size_t size) override;
    int SyncFile(int handle) override;
    int SyncPath(const std::string& path) override;
    int Close(int handle) override;
    int SyncFolder(const std::string& folder) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int MakeFolder(const std::string& path) override;

    enum class Op { Open, Write, SyncFile, SyncPath, SyncFolder, Rename, Link, Remove, MakeFolder };
    struct Record {
        Op op;
        std::string path;    // relative to root
        std::string target;  // rename, link
        std::string bytes;   // write
        bool truncate = false;
        int handle = -1;
    };

private:
    // The path under root, relative ("" for root); false for a path outside it.
    bool Inside(const std::string& path, std::string* relative) const;
    int Recorded(Op op, const std::string& path, int code);  // a done operation on one path
    void Add(Op op, std::string path, std::string target = {}, std::string bytes = {}, bool truncate = false,
             int handle = -1);

    std::filesystem::path root_;
    std::map<std::string, std::string> initialFiles_;
    std::vector<std::string> initialFolders_;
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::map<int, std::string> openPaths_;  // recorded handles
    std::unique_ptr<engine::ScopedDurableFiles> installed_;
};

// For every cut point of layer and every kind of cut, leaves the folder the cut would leave in
// scratch and runs check on it (finished: the cut came after the last operation); check returns
// "" for a state it accepts, else why not. The refusals, one line each with point and cut.
using PowerCutCheck = std::function<std::string(const std::filesystem::path& folder, bool finished)>;
std::vector<std::string> RefusedCuts(const PowerCutFiles& layer, const std::filesystem::path& scratch,
                                     const PowerCutCheck& check);

// The regular files under folder, by relative path, with their bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder);

}  // namespace testing_support
