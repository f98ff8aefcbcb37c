#pragma once
// Builds a resource folder from a content folder and a bundle map: the bundles, the platform
// manifest, "versionfile", the first-run package "Res.zip", the bundle debug panel's manifest
// "AssetsResources", and the signed release index over all of them. The same input gives the
// same bytes: entries are sorted and carry a fixed time stamp.
#include <string>

namespace pack {

struct Options {
    std::string contentDir;
    std::string bundleMap;
    std::string outDir;
    std::string platform = "Win";
    long long release = 1;
    std::string signKeyHex;  // the Ed25519 signing key of release.json; empty: the development key
};

// The development key pair's signing half (tools/pack/dev-key), for packing without --sign-key.
extern const char* const kDevelopmentSignKey;

// What a bundle map looks like, for --help.
extern const char* const kMapHelp;

// False with the reason in error when the input is bad or a file cannot be written.
bool Pack(const Options& options, std::string& error, int* bundleCount = nullptr);

}  // namespace pack
