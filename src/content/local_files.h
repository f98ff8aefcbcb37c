#pragma once
// File tests and removals in the resource folder that never throw; a failure reads as absent.
#include <string>

namespace content {

bool FileExists(const std::string& path);
void DeleteFile(const std::string& path);

}  // namespace content
