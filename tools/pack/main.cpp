// quizbolt-pack: builds the resource folder the hot update serves, and makes release keys.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "content/release_index.h"
#include "helpers/text_lines.h"
#include "pack/pack.h"

namespace {

// The map's format is printed from pack::kMapHelp, which is kept beside the code that reads the
// map.
void Usage(std::FILE* to) {
    std::fputs(
        "usage: quizbolt-pack CONTENT_DIR BUNDLE_MAP OUT_DIR [--platform WORD] [--release N]\n"
        "                     [--sign-key FILE]\n"
        "       quizbolt-pack keygen DIR\n"
        "\n"
        "Writes into OUT_DIR the bundles the map names (zip archives, .ab), the platform\n"
        "manifest (a bundle named WORD holding \"AssetBundleManifest\" with every bundle's hash\n"
        "and dependencies), \"versionfile\" (one line name|md5 per bundle, the MD5 of the bundle\n"
        "file as written), the first-run package \"Res.zip\" (manifest, versionfile and\n"
        "bundles), \"AssetsResources\" (the manifest again, for the bundle debug panel) and the\n"
        "release index \"release.json\" (release N, default 1, the platform, and every file's\n"
        "size and SHA-256) with its Ed25519 signature \"release.json.sig\". WORD is the platform\n"
        "word: Win (the default, the desktop), Android or IOS. Without --sign-key the index is\n"
        "signed with the development key (tools/pack/dev-key), which development builds trust.\n"
        "The same input always gives byte-identical output.\n"
        "\n"
        "keygen writes a new key pair: DIR/release.key (the signing key, readable by its owner\n"
        "only) and DIR/release.pub (the public key a game is built to trust).\n"
        "\n",
        to);
    std::fputs(pack::kMapHelp, to);
}

// Returns the process's exit code: 0 when both files were written, 1 with the reason on stderr
// otherwise.
int KeyGen(const std::string& dir) {
    std::string error;
    if (!content::WriteReleaseKeyPair(dir, error)) {
        std::fprintf(stderr, "quizbolt-pack: error: %s\n", error.c_str());
        return 1;
    }
    std::printf("quizbolt-pack: key pair written to %s/release.key and %s/release.pub\n", dir.c_str(), dir.c_str());
    return 0;
}

}  // namespace

// Exit codes: 0 for success or help, 1 when the work itself failed, 2 when the command line was
// wrong. Scripts can tell a bad call from a bad release by them.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    pack::Options options;
    std::string signKey;
    // Options and positional arguments may come in any order, and an option given twice keeps its
    // last value. Arguments are handled from left to right, so a wrong option before --help ends
    // the run first.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--platform" || arg == "--release" || arg == "--sign-key") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quizbolt-pack: %s needs a value\n", arg.c_str());
                return 2;
            }
            // Moves i past the value, so the loop does not take it for an argument of its own. The
            // value is taken as it stands, even if it begins with dashes.
            std::string value = argv[++i];
            if (arg == "--platform") {
                options.platform = value;
            } else if (arg == "--sign-key") {
                signKey = value;
            } else {
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.release);
                // The end check refuses trailing text: "12x" parses as 12 but stops before the x.
                // A number too large for the type is reported through ec, and "-1" parses but
                // fails the last test.
                if (ec != std::errc() || end != value.data() + value.size() || options.release < 0) {
                    std::fprintf(stderr, "quizbolt-pack: --release wants a whole number of 0 or more, not %s\n",
                                 value.c_str());
                    return 2;
                }
            }
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "quizbolt-pack: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        } else {
            // Whatever does not begin with two dashes comes here, apart from -h, which was handled
            // above.
            positional.push_back(arg);
        }
    }
    // The count tells the two forms apart: key making takes two words, packing takes three.
    if (positional.size() == 2 && positional[0] == "keygen") return KeyGen(positional[1]);
    if (positional.size() != 3) {
        std::fputs("quizbolt-pack: expected CONTENT_DIR BUNDLE_MAP OUT_DIR or keygen DIR (see --help)\n", stderr);
        return 2;
    }
    std::string error;
    if (signKey.empty()) {
        options.signKeyHex = pack::kDevelopmentSignKey;
        // Goes to stderr and does not stop the run, so stdout still holds just the result line.
        std::fputs("quizbolt-pack: warning: no --sign-key: the release is signed with the development key, "
                   "which only development builds trust\n",
                   stderr);
    } else {
        auto text = helpers::ReadTextFile(signKey);
        // When the file cannot be read, the parser is not called and error stays empty; the
        // message then leaves out the colon and the reason.
        if (!text || !content::ParseSecretKey(*text, options.signKeyHex, error)) {
            std::fprintf(stderr, "quizbolt-pack: error: %s is not a signing key (quizbolt-pack keygen)%s%s\n",
                         signKey.c_str(), error.empty() ? "" : ": ", error.c_str());
            return 1;
        }
    }
    options.contentDir = positional[0];
    options.bundleMap = positional[1];
    options.outDir = positional[2];
    int count = 0;
    if (!pack::Pack(options, error, &count)) {
        std::fprintf(stderr, "quizbolt-pack: error: %s\n", error.c_str());
        return 1;
    }
    // The release is printed with %lld, so options.release has to stay a long long or the format
    // must change with it.
    std::printf("quizbolt-pack: %d bundles, manifest %s, versionfile, Res.zip and release %lld (signed) written to %s\n",
                count, options.platform.c_str(), options.release, options.outDir.c_str());
    return 0;
}
