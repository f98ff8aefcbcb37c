#pragma once
// Names that come from outside (a server's lists, archive entries) and become paths under a
// folder we own, and the parts of such paths.
#include <string>
#include <string_view>

namespace helpers {

// True when the relative name stays inside the folder it is appended to: not empty, not
// absolute, no backslash or NUL, and no ".." component.
bool StaysInsideFolder(std::string_view name);

// The folder part of a path: what stands before its last "/", or "" when it has none.
std::string DirectoryName(std::string_view path);

}  // namespace helpers
