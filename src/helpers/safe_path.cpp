/*
 * Judges names and paths purely as text, without looking at the file system.
 */
#include "helpers/safe_path.h"

namespace helpers {

bool StaysInsideFolder(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Walks the components between slashes: "a/../b" fails at its second one, while "a..b" passes
    // because only a whole ".." counts. An end at the last character moves start past the size and
    // stops the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string DirectoryName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace helpers
