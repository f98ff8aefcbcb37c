/*
 * Uses the error_code overloads, so a failed test gives false and a failed removal passes
 * silently.
 */
#include "content/local_files.h"

#include <filesystem>

namespace content {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void DeleteFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace content
