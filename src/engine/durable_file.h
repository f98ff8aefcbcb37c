#pragma once
// The one door of our own durable writers: every file they mean to keep across a power cut is
// created, written, synced, renamed and removed through DurableFiles, so that a test can put a
// layer in its place that keeps only what a power cut would keep.
//
// What each protocol syncs, and why (a power cut keeps a file's bytes only after a sync of the
// file, and a name made, renamed or removed only after a sync of its folder; anything not yet
// synced may be lost, or reach the disk in another order than it was written):
// - Replacing a file (content::AtomicFileWriter, Flushed): write "<file>.part", sync it, rename
//   it over the file, sync the folder. The file's sync comes before the rename, or the rename
//   could reach the disk first and leave the name on an empty file; the folder's sync makes the
//   rename itself last. Renamed (bundle downloads): no syncs of its own (the file's writeback is only
//   started); the files land in the staging folder of a release, which the switch syncs as a
//   batch, many files at once.
// - Switching to a staged release (content::SwitchToStaged): every staged file and folder is
//   synced (and the resource folder, which holds the staging folder's name); then the journal
//   naming them is replaced as above; then each is renamed into place, the index last; then
//   every folder a rename touched is synced, those moved into before those moved out of (so a
//   cut between them keeps the file in one of the two), and only then is the journal removed. A start that
//   finds the journal redoes the renames, so a cut leaves the old release (no journal) or the
//   new one (the journal completes it).
// - First-run unpacking (content::UnzipArchive): the entries, the version file last, are
//   written in place unsynced; then every file written is synced, and every folder that got a
//   new name, before the manifest is replaced as above. The manifest is the mark of a whole
//   installation: its rename may reach the disk only after everything it vouches for; without
//   it the next start unpacks again. The hot
//   update then puts the release's signature and index in place the same way, which makes the
//   unpacked bundles readable.
// - The settings store is SQLite's (synchronous=FULL): it syncs its own journal and database.
//
// Errors are values: each operation returns 0 or the errno value it failed with.
#include <cstddef>
#include <cerrno>
#include <string>
#include <vector>

namespace engine {

class DurableFiles {
public:
    enum class Mode { Truncate, Append };

    virtual ~DurableFiles() = default;
    // Opens path for writing (created when missing) and sets *handle.
    virtual int Open(const std::string& path, Mode mode, int* handle) = 0;
    virtual int Write(int handle, const void* data, std::size_t size) = 0;
    virtual int SyncFile(int handle) = 0;
    // A hint, keeping nothing by itself: the file's bytes start on their way to the disk now,
    // so that a sync of a whole batch later finds little left to wait for.
    virtual void StartWriteback(int handle) { (void)handle; }
    // Syncs a file that is not open here (a batch of syncs after the writing).
    virtual int SyncPath(const std::string& path) = 0;
    virtual int Close(int handle) = 0;
    virtual int SyncFolder(const std::string& folder) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // A second name for the file at from (a hard link); a layer without them says ENOTSUP.
    virtual int Link(const std::string& from, const std::string& to) {
        (void)from;
        (void)to;
        return ENOTSUP;
    }
    virtual int Remove(const std::string& path) = 0;
    // 0 also when the folder is already there.
    virtual int MakeFolder(const std::string& path) = 0;

    // The layer every durable writer uses: the POSIX one unless a test put its own in place.
    static DurableFiles& Current();
    static DurableFiles& Posix();
};

// Puts layer in place of the current one for its lifetime (tests, before any writer runs).
class ScopedDurableFiles {
public:
    explicit ScopedDurableFiles(DurableFiles& layer);
    ~ScopedDurableFiles();
    ScopedDurableFiles(const ScopedDurableFiles&) = delete;
    ScopedDurableFiles& operator=(const ScopedDurableFiles&) = delete;

private:
    DurableFiles* previous_;
};

// A file written through the current layer; closed (not synced) when dropped.
class DurableFile {
public:
    DurableFile() = default;
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    int Open(const std::string& path, DurableFiles::Mode mode = DurableFiles::Mode::Truncate);
    int Write(const void* data, std::size_t size);
    int Sync();
    void StartWriteback();
    int Close();
    bool IsOpen() const { return handle_ >= 0; }

private:
    DurableFiles* layer_ = nullptr;
    int handle_ = -1;
};

// The folder part of path ("." without one, "/" for a name at the root).
std::string ParentFolder(const std::string& path);

// Makes path and every missing folder above it through the current layer; the folders that
// were made are appended to *made (when given), outermost first, for their parents' syncs.
int MakeFolders(const std::string& path, std::vector<std::string>* made = nullptr);

}  // namespace engine
