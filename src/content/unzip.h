#pragma once
// Unpacking a first-run package into the resource folder, entry by entry, in archive order.
//
// The package comes from a server we do not control, so its sizes are bounded (UnpackLimits)
// by the bytes really inflated, not by what the archive declares; the declared sizes are only
// used to refuse early and to check the free space before anything is written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace content {

// Called before each entry with the number of entries done so far (0 for the first).
using UnzipProgress = std::function<void(std::size_t done, std::size_t total)>;

struct UnpackLimits {
    std::uint64_t maxEntryBytes = 256ull << 20;  // one entry, inflated
    std::uint64_t maxTotalBytes = 2ull << 30;    // the whole package, inflated
    // Inflated bytes per compressed byte, above ratioFloorBytes (small files of one repeated
    // byte compress far better than any bundle and are harmless).
    std::uint64_t maxRatio = 200;
    std::uint64_t ratioFloorBytes = 1ull << 20;
    // Kept free on the folder's file system beyond what the package declares.
    std::uint64_t freeSpaceMargin = 16ull << 20;
};

struct PackageRules {
    // Unpacked after all other entries, and only when it is a usable platform manifest: its
    // presence then tells a later start that the whole package arrived.
    std::string manifestEntry;
    // The package's own version file: an entry it lists is kept only when it carries the
    // listed MD5, and the version file is unpacked holding the lines of the entries kept, so
    // that the next check downloads the others. Unpacked just before the manifest.
    std::string versionEntry;
    UnpackLimits limits;
};

// Unpacks every entry of archive under folder. Entries whose names would leave the folder and
// symbolic links are skipped with an error line. A failure (damaged archive, a limit passed, a
// write error) stops the unpacking with the error line "[ZipUtility.UnzipFile]: " and the
// description; entries before it stay unpacked, the one it stopped in is removed. False on
// such a failure.
bool UnzipArchive(const std::string& archive, const std::string& folder, const UnzipProgress& progress,
                  const PackageRules& rules = {});

// The target of an entry: the folder combined with the name as a path.
std::string CombinePath(const std::string& folder, const std::string& name);

}  // namespace content
