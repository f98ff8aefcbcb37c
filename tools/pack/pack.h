#pragma once
// Builds a resource folder from a content folder and a bundle map: the bundles, the platform
// manifest, "versionfile" and the first-run package "Res.zip". The same input gives the same
// bytes: entries are sorted and carry a fixed time stamp.
#include <string>

namespace pack {

struct Options {
    std::string contentDir;
    std::string bundleMap;
    std::string outDir;
    std::string platform = "Win";
};

// What a bundle map looks like, for --help.
extern const char* const kMapHelp;

// False with the reason in error when the input is bad or a file cannot be written.
bool Pack(const Options& options, std::string& error, int* bundleCount = nullptr);

}  // namespace pack
