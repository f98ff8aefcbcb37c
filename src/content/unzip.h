#pragma once
// Unpacking a first-run package into the resource folder, entry by entry, in archive order.
#include <cstddef>
#include <functional>
#include <string>

namespace content {

// Called before each entry with the number of entries done so far (0 for the first).
using UnzipProgress = std::function<void(std::size_t done, std::size_t total)>;

// Unpacks every entry of archive under folder. Entries whose names would leave the folder
// are skipped with an error line; each file is replaced atomically. A failure stops the
// unpacking with the error line "[ZipUtility.UnzipFile]: " and the description; entries
// before it stay unpacked. False on such a failure.
// The entry named lastEntry, when there is one, is unpacked after all others: its presence
// then tells a later start that the whole archive arrived.
bool UnzipArchive(const std::string& archive, const std::string& folder, const UnzipProgress& progress,
                  const std::string& lastEntry = {});

// The target of an entry: the folder combined with the name as a path.
std::string CombinePath(const std::string& folder, const std::string& name);

}  // namespace content
