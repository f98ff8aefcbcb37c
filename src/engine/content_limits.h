#pragma once
// Limits on what content read from outside (bundles, tables, templates, UI packages, clips,
// scripts, server answers) may ask for, each field and each whole. Content past a limit is
// refused with an error line; none of these is reached by the game's own content.
#include <cstddef>
#include <cstdint>

namespace engine::limits {

// A bundle file read into memory.
inline constexpr std::size_t kBundleFileBytes = std::size_t{256} << 20;
// All bundles the versioned bundle cache keeps on disk together; past it the least recently
// used go first (the web settings may lower it).
inline constexpr std::size_t kBundleCacheBytes = std::size_t{512} << 20;
// One asset unpacked from a bundle, and how much larger than its compressed bytes it may grow
// (deflate itself reaches about 1:1000 only on degenerate data).
inline constexpr std::size_t kAssetBytes = std::size_t{64} << 20;
inline constexpr std::size_t kAssetRatio = 200;
// Below this size an asset is not held to the ratio.
inline constexpr std::size_t kAssetRatioFloor = std::size_t{1} << 20;

// Nesting of arrays and objects in any JSON text read from content.
inline constexpr int kJsonDepth = 256;
// Levels of objects in a template or scene file, and objects in one such file.
inline constexpr int kTemplateDepth = 64;
inline constexpr int kTemplateObjects = 100000;
// Levels of nested components in a UI package, counting references and lists' items.
inline constexpr int kUiDepth = 32;

// Objects of one UI package as a whole (every component's objects, list items and references
// counted as built), and of one component as it is created. A package past either is refused
// whole, and the game uses its built-in package instead.
inline constexpr long kUiPackageObjects = 200000;
inline constexpr long kUiComponentObjects = 50000;

// Counts: copies a pool record creates in advance, and all records together; items a UI list
// builds at once.
inline constexpr int kPoolCopies = 1000;
inline constexpr long kPoolCopiesTotal = 5000;
inline constexpr int kListItems = 10000;
// Dependency names in a platform manifest: listed by one bundle, and by all its bundles
// together. Each one is a bundle a load reads first.
inline constexpr int kBundleDependencies = 1024;
inline constexpr int kManifestDependencies = 1 << 18;
// Pixels on either side of an image decoded from content, read from the image's header before
// it is decoded; formats whose header is not read here are refused.
inline constexpr int kImageSide = 8192;
// Particles a particle system keeps alive at once.
inline constexpr int kParticles = 10000;

// The signed release index: its bytes, the files it may list, and the size it may declare for
// one file (the first-run package is the largest).
inline constexpr std::size_t kReleaseIndexBytes = std::size_t{16} << 20;
inline constexpr std::size_t kReleaseFiles = 100000;
inline constexpr std::uint64_t kReleaseFileBytes = std::uint64_t{1} << 30;
// The whole hot-update pass at boot, however many bundles it fetches: past it the game runs on
// what it has.
inline constexpr double kUpdatePassSeconds = 60;

// Web answers are bounded by WebSettings::maxResponseBytes (web.h; a setting, as tests lower
// it), counted in decoded bytes, so a gzip answer cannot grow past it in memory; a file of a
// release is held to the size its signed index gives.

// Hotfix scripts: wall-clock time of one script and of all the scripts of one start, bytes of
// log lines and events one script may send back, memory of the Lua host's interpreter.
inline constexpr double kScriptSeconds = 2.0;
inline constexpr double kScriptsSecondsPerStart = 6.0;
inline constexpr std::size_t kScriptOutputBytes = std::size_t{1} << 20;
inline constexpr std::size_t kScriptMemoryBytes = std::size_t{64} << 20;

}  // namespace engine::limits
