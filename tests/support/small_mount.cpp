/*
 * Mounts a size-limited tmpfs and brings it to a full or read-only state through plain system
 * calls. A mount that fails leaves its reason in error_ instead of throwing, and the destructor
 * detaches only what was mounted.
 */
#include "support/small_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {
std::string Options(std::uint64_t bytes) { return "size=" + std::to_string(bytes) + ",mode=0755"; }
}  // namespace

SmallMount::SmallMount(std::filesystem::path folder, std::uint64_t bytes) : folder_(std::move(folder)), bytes_(bytes) {
    std::filesystem::create_directories(folder_);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, Options(bytes_).c_str()) == 0) mounted_ = true;
    else error_ = "cannot mount a tmpfs on " + folder_.string() + ": " + std::strerror(errno);
}

SmallMount::~SmallMount() {
    // MNT_DETACH takes the folder out of the tree even while files on it are still open, where a
    // plain unmount would fail as busy.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallMount::SetReadOnly(bool readOnly) {
    unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", flags, Options(bytes_).c_str()) == 0) return true;
    error_ = std::string("cannot remount ") + (readOnly ? "read-only" : "writable") + ": " + std::strerror(errno);
    return false;
}

void SmallMount::Fill() {
    int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // When a whole block no longer goes in, single bytes use up whatever room is left.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

void SmallMount::Empty() { ::unlink((folder_ / ".filler").c_str()); }

}  // namespace testing_support
