/*
 * Puts a recording layer between SQLite and its default VFS: calls go on to the parent, and a
 * write, truncation, sync or deletion that succeeded on a tracked file is added to one ordered
 * list. LeaveAfterCut replays the start of that list in memory, over the contents found at
 * construction, and writes out the files that result. The callbacks are free functions that reach
 * the recorder through g_owner, so one recorder can be in place at a time. Connections have to be
 * closed before it is destroyed, because their files still call into it.
 */
#include "support/sqlite_power_cut.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <set>

#include "support/power_cut.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

SqlitePowerCut* g_owner = nullptr;  // the one VFS in place
sqlite3_vfs* g_parent = nullptr;

// SQLite allocates this block and knows it only as a sqlite3_file, so base must stay the first
// member for the casts back to work. The parent's own file object lies directly behind the struct
// in the same block, and real points to it.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;  // relative to the folder; null when not tracked
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    int rc = s->real->pMethods->xClose(s->real);
    // Only the name was allocated here; the block holding the ShimFile belongs to SQLite and must
    // not be freed.
    delete s->name;
    s->name = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    int rc = s->real->pMethods->xWrite(s->real, p, n, off);
    // Recording follows the parent's success, so a failed write leaves no trace in the replay. The
    // bytes are copied because SQLite may reuse its buffer after the call.
    if (rc == SQLITE_OK && s->name)
        g_owner->Add({SqlitePowerCut::Op::Write, *s->name, off,
                      std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)), false});
    return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    int rc = s->real->pMethods->xTruncate(s->real, size);
    // The new size travels in the record's offset field.
    if (rc == SQLITE_OK && s->name) g_owner->Add({SqlitePowerCut::Op::Truncate, *s->name, size, {}, false});
    return rc;
}
int Sync(sqlite3_file* f, int flags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    int rc = s->real->pMethods->xSync(s->real, flags);
    if (rc == SQLITE_OK && s->name) g_owner->Add({SqlitePowerCut::Op::Sync, *s->name, 0, {}, false});
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
// No memory-mapped access: every write must come through xWrite to be seen here.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, and it falls back to
    // xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// The leading 3 is the interface version; with a lower one SQLite would not look at the Fetch and
// Unfetch entries at the end.
const sqlite3_io_methods kMethods = {
    3,        Close,    Read,      Write,      Truncate,  Sync,    FileSize, Lock,  Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose after an open, even a failed one, if pMethods is set. It therefore stays
    // null until the parent's file is open.
    s->base.pMethods = nullptr;
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->name = nullptr;
    int rc = g_parent->xOpen(g_parent, name, s->real, flags, outFlags);
    if (rc != SQLITE_OK || !s->real->pMethods) return rc;
    std::string relative;
    // SQLite passes a null name for temporary files. Those, and files outside the folder, work
    // normally but keep a null name and are not recorded.
    if (name && g_owner->Tracked(name, &relative)) s->name = new std::string(relative);
    s->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    int rc = g_parent->xDelete(g_parent, name, syncDir);
    std::string relative;
    // syncDir is kept with the record, since a removed name is gone for good only once its folder
    // is synced.
    if (rc == SQLITE_OK && g_owner->Tracked(name, &relative))
        g_owner->Add({SqlitePowerCut::Op::Delete, relative, 0, {}, syncDir != 0});
    return rc;
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_parent->xAccess(g_parent, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_parent->xFullPathname(g_parent, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_parent->xDlOpen(g_parent, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_parent->xDlError(g_parent, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_parent->xDlSym(g_parent, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { g_parent->xDlClose(g_parent, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_parent->xRandomness(g_parent, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_parent->xSleep(g_parent, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_parent->xCurrentTime(g_parent, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_parent->xGetLastError(g_parent, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_parent->xCurrentTimeInt64(g_parent, out); }

const char* OpName(SqlitePowerCut::Op op) {
    switch (op) {
    case SqlitePowerCut::Op::Write: return "write";
    case SqlitePowerCut::Op::Truncate: return "truncate";
    case SqlitePowerCut::Op::Sync: return "sync";
    case SqlitePowerCut::Op::Delete: return "delete";
    }
    return "?";
}

bool Ignored(const std::string& file) { return file.size() > 4 && file.compare(file.size() - 4, 4, "-shm") == 0; }

}  // namespace

struct SqlitePowerCut::Vfs {
    sqlite3_vfs vfs;
};

// The folder is made absolute and normal because Tracked compares paths as text, against the full
// paths SQLite hands to the VFS.
SqlitePowerCut::SqlitePowerCut(fs::path folder) : folder_(fs::absolute(folder).lexically_normal()) {
    for (const auto& [name, bytes] : FilesUnder(folder_))
        if (!Ignored(name)) initial_[name] = bytes;
    // The parent has to be looked up before the registration below; afterwards the default would
    // be this VFS, and each forwarded call would come back to itself.
    g_parent = sqlite3_vfs_find(nullptr);
    g_owner = this;
    vfs_ = std::make_unique<Vfs>();
    sqlite3_vfs& v = vfs_->vfs;
    std::memset(&v, 0, sizeof v);
    // Version 2 is what makes SQLite use xCurrentTimeInt64. The version 3 system call hooks stay
    // null from the memset and are not consulted.
    v.iVersion = 2;
    // Room for both file objects, the shim and the parent's behind it; Open relies on this layout.
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_parent->szOsFile;
    v.mxPathname = g_parent->mxPathname;
    v.zName = "quizbolt-power-cut";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default, so connections opened without naming a VFS pass through it.
    sqlite3_vfs_register(&v, 1);
}

SqlitePowerCut::~SqlitePowerCut() {
    // SQLite holds a pointer to the struct inside vfs_, so it must be unregistered before the
    // members are freed.
    sqlite3_vfs_unregister(&vfs_->vfs);
    g_owner = nullptr;
}

bool SqlitePowerCut::Tracked(const char* path, std::string* relative) const {
    std::string rel = fs::path(path).lexically_normal().lexically_relative(folder_).generic_string();
    if (rel.empty() || rel.rfind("..", 0) == 0 || Ignored(rel)) return false;
    *relative = rel;
    return true;
}

void SqlitePowerCut::Add(Record record) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::move(record));
}

std::size_t SqlitePowerCut::points() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

std::string SqlitePowerCut::Describe(std::size_t point) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (point == 0) return "0: before any operation";
    // A point counts the operations done, so point 3 describes records_[2]. A point past the end
    // makes at() throw.
    const Record& r = records_.at(point - 1);
    std::string text = std::to_string(point) + ": after " + OpName(r.op) + " " + r.file;
    if (r.op == Op::Write) text += " at " + std::to_string(r.offset) + " (" + std::to_string(r.bytes.size()) + " bytes)";
    return text;
}

// Two images are kept per file: written is what the running program sees, durable what the disk is
// sure to hold. A sync copies the first to the second; the reordering pass then changes durable
// alone.
void SqlitePowerCut::LeaveAfterCut(std::size_t point, bool reorder, const fs::path& into) const {
    std::map<std::string, std::string> written, durable = initial_;
    std::map<std::string, std::vector<const Record*>> unsynced;  // per file, since its last sync
    std::set<std::string> exists;
    for (const auto& [name, bytes] : initial_) {
        written[name] = bytes;
        exists.insert(name);
    }
    auto put = [](std::string& image, const Record& r) {
        // A write past the end fills the gap with zeros, as a file system does: 4 bytes at offset
        // 20 into a 10-byte image grow it to 24, with bytes 10 to 19 zero.
        std::size_t end = static_cast<std::size_t>(r.offset) + r.bytes.size();
        if (image.size() < end) image.resize(end, '\0');
        image.replace(static_cast<std::size_t>(r.offset), r.bytes.size(), r.bytes);
    };
    // Held to the end, because unsynced keeps pointers into records_ that a concurrent Add could
    // invalidate by growing the vector.
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < point && i < records_.size(); ++i) {
        const Record& r = records_[i];
        switch (r.op) {
        case Op::Write:
            put(written[r.file], r);
            exists.insert(r.file);
            unsynced[r.file].push_back(&r);
            break;
        case Op::Truncate:
            written[r.file].resize(static_cast<std::size_t>(r.offset));
            unsynced[r.file].push_back(&r);
            break;
        case Op::Sync:
            // A new file gets its entry in durable here, so without reordering one that was never
            // synced is absent after the cut.
            durable[r.file] = written[r.file];
            unsynced[r.file].clear();
            break;
        case Op::Delete:
            written.erase(r.file);
            exists.erase(r.file);
            unsynced[r.file].clear();
            // Without the folder sync the name comes back after the cut, with the bytes of its
            // last sync.
            if (r.syncFolder) durable.erase(r.file);
            break;
        }
    }
    if (reorder) {
        // Every other unsynced write reaches the disk, the ones between them do not.
        for (auto& [file, records] : unsynced) {
            if (!exists.count(file)) continue;
            // Counting starts at the second record: of five unsynced ones, numbers 2 and 4 land
            // and 1, 3 and 5 are lost. A single unsynced write is therefore dropped in this pass
            // too.
            for (std::size_t k = 1; k < records.size(); k += 2) {
                const Record& r = *records[k];
                if (r.op == Op::Write) put(durable[file], r);
                else durable[file].resize(static_cast<std::size_t>(r.offset));
            }
        }
    }
    fs::create_directories(into);
    // Emptied first, so that files left from another cut point do not mix with this one.
    for (auto& entry : fs::directory_iterator(into)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : durable) {
        fs::create_directories((into / name).parent_path());
        std::ofstream(into / name, std::ios::binary) << bytes;
    }
}

}  // namespace testing_support
