#pragma once
// Replacing a file so that readers, and a process killed at any moment, see either the old
// file or the whole new one: the bytes go to a file beside the target, are flushed to disk,
// and are renamed over the target (through engine::DurableFiles, whose comment says what is
// synced when).
#include <cstddef>
#include <string>

#include "engine/durable_file.h"

namespace content {

// Flushed: the bytes are on disk before the rename (survives a power cut).
// Renamed: only the rename makes it whole (survives a killed process, not a power cut); for
// many files written in a row where one flush per file would cost more than the writing.
enum class Durability { Flushed, Renamed };

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();  // an uncommitted file beside the target is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts the file beside target (or at temp, on the same file system); false with error()
    // set when it cannot be made.
    bool Open(const std::string& target, const std::string& temp = {});
    // Opens the file beside target as it is, to go on writing at its end (a resumed download).
    bool Resume(const std::string& target, const std::string& temp);
    // Empties the file and starts again.
    bool Restart();
    // Closes the file and leaves it where it is, for a later Resume.
    void Keep();
    bool Write(const void* data, std::size_t size);
    // Renames over the target (flushing first when asked); false (target untouched) on failure.
    bool Commit(Durability durability = Durability::Flushed);

    const std::string& error() const { return error_; }
    // What the last failure means to a player ("the disk is full"); empty before one.
    const std::string& fault() const { return fault_; }
    const std::string& temporaryPath() const { return temp_; }
    static std::string TemporaryNameFor(const std::string& target);

private:
    bool Fail(const std::string& what, int code);
    void Discard();

    std::string target_;
    std::string temp_;
    std::string error_;
    std::string fault_;
    engine::DurableFile file_;
};

// Makes folder and the folders above it that are missing, each through the durable layer;
// false and *error set on failure. The caller syncs their parents before relying on them.
bool MakeFolders(const std::string& folder, std::string* error);

// The whole replacement in one call; false and *error set on failure.
bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                           Durability durability = Durability::Flushed);
// The same, making the file's missing folders first.
bool SaveFileMakingFolders(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace content
