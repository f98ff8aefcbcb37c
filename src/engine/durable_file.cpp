/*
 * Carries out file operations with plain POSIX calls and routes writers to whichever layer is
 * installed. A DurableFile looks up the current layer when it opens and keeps it beside the
 * handle, so its writes, syncs and close go to the layer that issued that handle, even if another
 * is installed meanwhile. The installed layer is one process-wide atomic pointer, where null
 * stands for the POSIX layer. Failures travel back as errno values.
 */
#include "engine/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <semaphore>

namespace engine {

namespace {

// A failure must not come back as 0, which callers read as success, so a missing errno becomes
// EIO.
int Errno() { return errno != 0 ? errno : EIO; }

int SyncDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return Errno();
    }
    return 0;
}

// Creating a name takes its folder's lock in the kernel, and a rename across folders the file
// system's one rename lock; waiters there spin on the CPU, and eight writers at once spent most
// of their time spinning. Two at a time go in (one holding the lock, one ready to take it over,
// which keeps the hand-over fast); the rest sleep here.
class Turn {
public:
    Turn() { Slots().acquire(); }
    ~Turn() { Slots().release(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    static std::counting_semaphore<>& Slots() {
        static std::counting_semaphore<> slots(2);
        return slots;
    }
};

class PosixFiles final : public DurableFiles {
public:
    int Open(const std::string& path, Mode mode, int* handle) override {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
        int fd = -1, code = 0;
        {
            Turn turn;
            fd = ::open(path.c_str(), flags, 0644);
            // Read before the Turn ends, since releasing the slot may make system calls that
            // change errno.
            if (fd < 0) code = Errno();
        }
        if (fd < 0) return code;
        *handle = fd;
        return 0;
    }
    int Write(int handle, const void* data, std::size_t size) override {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            // One call may take fewer bytes than asked: if 4 of 10 go out, p moves on by 4 and the
            // loop writes the other 6. After an error the bytes already taken stay in the file.
            ssize_t n = ::write(handle, p, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return Errno();
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return 0;
    }
    int SyncFile(int handle) override { return SyncDescriptor(handle); }
    void StartWriteback(int handle) override {
#ifdef SYNC_FILE_RANGE_WRITE
        ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
        (void)handle;
#endif
    }
    int SyncPath(const std::string& path) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Errno();
        int result = SyncDescriptor(fd);
        ::close(fd);
        return result;
    }
    int Close(int handle) override { return ::close(handle) == 0 ? 0 : Errno(); }
    int SyncFolder(const std::string& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Errno();
        int result = SyncDescriptor(fd);
        ::close(fd);
        // Some file systems cannot sync a folder; their renames are as durable as they get.
        return result == EINVAL ? 0 : result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        Turn turn;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
    }
    int Link(const std::string& from, const std::string& to) override {
        Turn turn;
        return ::link(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
    }
    int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }
    int MakeFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), 0755) == 0) return 0;
        int code = Errno();
        struct stat st;
        // EEXIST is also given for a plain file of that name, so stat decides. The code was saved
        // first because stat can overwrite errno.
        if (code == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        return code;
    }
};

std::atomic<DurableFiles*>& Installed() {
    static std::atomic<DurableFiles*> layer{nullptr};
    return layer;
}

}  // namespace

DurableFiles& DurableFiles::Posix() {
    static PosixFiles posix;
    return posix;
}

DurableFiles& DurableFiles::Current() {
    // Acquire pairs with the release in the swap, so a thread that sees a new layer also sees it
    // fully built.
    DurableFiles* layer = Installed().load(std::memory_order_acquire);
    return layer ? *layer : Posix();
}

// Scopes nest, each remembering the one before, so they must end in reverse order.
ScopedDurableFiles::ScopedDurableFiles(DurableFiles& layer)
    : previous_(Installed().exchange(&layer, std::memory_order_acq_rel)) {}

ScopedDurableFiles::~ScopedDurableFiles() { Installed().store(previous_, std::memory_order_release); }

DurableFile::~DurableFile() { Close(); }

int DurableFile::Open(const std::string& path, DurableFiles::Mode mode) {
    Close();
    layer_ = &DurableFiles::Current();
    return layer_->Open(path, mode, &handle_);
}

int DurableFile::Write(const void* data, std::size_t size) {
    return handle_ < 0 ? EBADF : layer_->Write(handle_, data, size);
}

int DurableFile::Sync() { return handle_ < 0 ? EBADF : layer_->SyncFile(handle_); }

void DurableFile::StartWriteback() {
    if (handle_ >= 0) layer_->StartWriteback(handle_);
}

int DurableFile::Close() {
    if (handle_ < 0) return 0;
    int handle = handle_;
    // Cleared before the close, so a failed close is not tried again on a number the system may
    // have reused.
    handle_ = -1;
    return layer_->Close(handle);
}

std::string ParentFolder(const std::string& path) {
    // Trailing and doubled slashes are skipped: "a/b//" gives "a", and "/a" gives "/".
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return "/";
    std::size_t slash = path.find_last_of('/', end);
    if (slash == std::string::npos) return ".";
    std::size_t keep = path.find_last_not_of('/', slash);
    return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

int MakeFolders(const std::string& path, std::vector<std::string>* made) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) == 0) return path.empty() || S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    std::string parent = ParentFolder(path);
    // "/" and "." are their own parents, which ends the recursion.
    if (parent != path) {
        if (int code = MakeFolders(parent, made)) return code;
    }
    if (int code = DurableFiles::Current().MakeFolder(path)) return code;
    // Parents were appended by the call above: with only "a" present, "a/b/c" appends "a/b", then
    // "a/b/c".
    if (made) made->push_back(path);
    return 0;
}

}  // namespace engine
