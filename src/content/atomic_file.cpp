/*
 * Writes new file contents through a descriptor on a temporary file and then renames that file
 * over the target. A writer goes through Open, any number of Write calls and one Commit. fd_ is
 * the state they share: while it is not negative the temporary file belongs to the writer, and a
 * failed step or the destructor closes and unlinks it. After such a failure later calls return
 * false, and error() keeps the reason until the next Open.
 */
#include "content/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>


namespace content {

namespace {

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can always
// be opened as a folder name.
std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is durable only once the folder entry is on disk.
void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Nothing is reported here, because the rename has already happened and the new contents are
    // in place.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

std::string AtomicFileWriter::TemporaryNameFor(const std::string& target) { return target + ".part"; }

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(const std::string& what) {
    // The message is built before Discard, whose close and unlink may overwrite errno.
    error_ = what + " " + temp_ + ": " + std::strerror(errno);
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    // A file that Open could not create is not unlinked, since fd_ is still negative then.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
}

bool AtomicFileWriter::Open(const std::string& target, const std::string& temp) {
    Discard();
    target_ = target;
    temp_ = temp.empty() ? TemporaryNameFor(target) : temp;
    error_.clear();
    // O_TRUNC empties a temporary file left behind by a killed run, so none of its old bytes
    // survive.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return Fail("cannot create");
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked: if it takes 4 of 10, p moves on by 4 and the loop
        // offers the remaining 6.
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write");
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit(Durability durability) {
    if (fd_ < 0) return false;
    // The flush has to come before the rename, or a power cut could leave the target's name on
    // incomplete contents.
    if (durability == Durability::Flushed && ::fsync(fd_) != 0) return Fail("cannot flush");
    if (::close(fd_) != 0) {
        // Cleared even though close failed, so that Discard does not close the same descriptor
        // number again.
        fd_ = -1;
        int saved = errno;
        ::unlink(temp_.c_str());
        errno = saved;
        error_ = "cannot close " + temp_ + ": " + std::strerror(errno);
        return false;
    }
    // From here the destructor has nothing to remove, so a failed rename must unlink the temporary
    // file itself.
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot rename " + temp_ + " to " + target_ + ": " + std::strerror(errno);
        ::unlink(temp_.c_str());
        return false;
    }
    if (durability == Durability::Flushed) SyncFolder(ParentOf(target_));
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error) {
    AtomicFileWriter writer;
    bool ok = writer.Open(path) && writer.Write(data, size) && writer.Commit();
    // Read before writer goes out of scope; a null error pointer simply drops the reason.
    if (!ok && error) *error = writer.error();
    return ok;
}

}  // namespace content
