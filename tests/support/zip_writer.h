#pragma once
// Real zip archives for tests (bundles, first-run packages).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Entry name -> content, in archive order; a name ending in "/" is a folder entry.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

std::vector<unsigned char> MakeZip(const ZipEntries& entries);
// False when the file cannot be written.
bool WriteZip(const std::filesystem::path& file, const ZipEntries& entries);

}  // namespace testing_support
