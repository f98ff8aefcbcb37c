/*
 * Turns errno values into words for a player, and probes a folder when an error code alone does
 * not tell the cause. The probe picks an errno value for what it finds and passes it through the
 * same table, so both ways give the same wording.
 */
#include "engine/file_fault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string FileFault(int code) {
    switch (code) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM: return "the folder is read-only";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ENOENT:
    case ENOTDIR: return "the folder is gone";
    default: return std::strerror(code);
    }
}

std::string FolderFault(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FileFault(ENOENT);
    if (OutOfFileHandles()) return FileFault(EMFILE);
    struct statvfs fsInfo;
    if (::statvfs(folder.c_str(), &fsInfo) == 0) {
        if (fsInfo.f_flag & ST_RDONLY) return FileFault(EROFS);
        // Counts the blocks open to unprivileged users, so a disk with only its reserved blocks
        // left is full too.
        if (fsInfo.f_bavail == 0) return FileFault(ENOSPC);
    }
    if (::access(folder.c_str(), W_OK) != 0) return FileFault(errno);
    return "";
}

bool OutOfFileHandles() {
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // A failure for another reason, such as a missing /dev/null, does not count as running out.
    return errno == EMFILE || errno == ENFILE;
}

}  // namespace engine
