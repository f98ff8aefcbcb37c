// quizbolt-pack: builds the resource folder the hot update serves.
#include <cstdio>
#include <string>
#include <vector>

#include "pack/pack.h"

namespace {

// The caller picks the stream: requested help goes to stdout. The map format comes from kMapHelp,
// so its text is kept in one place.
void Usage(std::FILE* to) {
    std::fputs(
        "usage: quizbolt-pack CONTENT_DIR BUNDLE_MAP OUT_DIR [--platform WORD]\n"
        "\n"
        "Writes into OUT_DIR the bundles the map names (zip archives, .ab), the platform\n"
        "manifest (a bundle named WORD holding \"AssetBundleManifest\" with every bundle's hash\n"
        "and dependencies), \"versionfile\" (one line name|md5 per bundle, the MD5 of the bundle\n"
        "file as written) and the first-run package \"Res.zip\" (manifest, versionfile and\n"
        "bundles). WORD is the platform word: Win (the default, the desktop), Android or IOS.\n"
        "The same input always gives byte-identical output.\n"
        "\n",
        to);
    std::fputs(pack::kMapHelp, to);
}

}  // namespace

// Returns 0 on success or after --help, 1 when packing fails and 2 for a bad command line. Options
// may stand between the folders: "content --platform IOS map.json out" leaves three positional
// arguments.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    pack::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        // The word is taken as it stands, and Pack refuses one it does not know. The bound is
        // checked first because ++i below steps onto the next argument.
        if (arg == "--platform") {
            if (i + 1 >= argc) {
                std::fputs("quizbolt-pack: --platform needs a word\n", stderr);
                return 2;
            }
            options.platform = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            // Only arguments starting with two dashes get here; others count as positional.
            std::fprintf(stderr, "quizbolt-pack: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) {
        std::fputs("quizbolt-pack: expected CONTENT_DIR BUNDLE_MAP OUT_DIR (see --help)\n", stderr);
        return 2;
    }
    options.contentDir = positional[0];
    options.bundleMap = positional[1];
    options.outDir = positional[2];
    std::string error;
    int count = 0;
    // Pack fills count only on success, so it is printed only after this check.
    if (!pack::Pack(options, error, &count)) {
        std::fprintf(stderr, "quizbolt-pack: error: %s\n", error.c_str());
        return 1;
    }
    std::printf("quizbolt-pack: %d bundles, manifest %s, versionfile and Res.zip written to %s\n", count,
                options.platform.c_str(), options.outDir.c_str());
    return 0;
}
