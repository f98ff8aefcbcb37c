/*
 * Picks the key releases are checked against: the built-in one unless the launch options name a
 * key file, in which case an unreadable or unparsable file yields no key, not the built-in one.
 */
#include "content/release_trust.h"

#include "content/release_index.h"
#include "helpers/text_lines.h"
#include "engine/launch_options.h"

namespace content {

std::string TrustedReleaseKey(std::string& error) {
    const std::string& file = engine::LaunchOptions::Current().releaseKey;
    if (file.empty()) return QUIZBOLT_TRUSTED_RELEASE_KEY;
    auto text = helpers::ReadTextFile(file);
    std::string hex;
    if (!text) {
        error = "cannot read the release key " + file;
        return {};
    }
    if (!ParsePublicKey(*text, hex, error)) {
        error = "the release key " + file + " is unusable: " + error;
        return {};
    }
    return hex;
}

}  // namespace content
