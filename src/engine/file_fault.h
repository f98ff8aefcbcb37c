#pragma once
// Names for what a failed file operation means to a player: a full disk, a read-only folder,
// too many open files and a folder that is gone each read differently, whatever layer (SQLite,
// libcurl, our own writers) met them.
#include <string>

namespace engine {

// "the disk is full", "the folder is read-only", "too many open files", "the folder is gone",
// else the system's own text for code (an errno value).
std::string FileFault(int code);

// What keeps folder from being written, checked on the folder itself ("" when nothing is
// found): gone, read-only, full, or too many open files. For errors whose code says little (a
// file that cannot be opened may be a folder turned read-only).
std::string FolderFault(const std::string& folder);

// True when this process cannot open one more file (its limit, or the system's, is reached):
// failures that say "cannot connect" or "cannot open" then have that cause.
bool OutOfFileHandles();

}  // namespace engine
