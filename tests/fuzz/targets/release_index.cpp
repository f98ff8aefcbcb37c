// Release indexes and their signatures, as a server serves them: the first line is taken as
// the signature file, the rest as the index.
#include "content/release_index.h"
#include "fuzz/target.h"

QUIZBOLT_FUZZ_TARGET(release_index) {
    static const content::ReleaseKeyPair keys = content::NewReleaseKeyPair();
    std::string text = fuzzing::Text(data, size);
    std::size_t feed = text.find('\n');
    std::string signature = feed == std::string::npos ? "" : text.substr(0, feed + 1);
    std::string bytes = feed == std::string::npos ? text : text.substr(feed + 1);

    content::ReleaseIndex verified;
    std::string error;
    // Nobody but the key's owner signs: a served signature never passes for this key.
    if (content::VerifyRelease(bytes, signature, keys.publicHex, verified, error)) __builtin_trap();

    content::ReleaseIndex index;
    if (!content::ParseReleaseIndex(bytes, index, error)) return 0;
    fuzzing::Executed();
    // What the packer would write of it reads back as the same index, and its own signature holds.
    std::string written = content::ReleaseIndexJson(index);
    content::ReleaseIndex again;
    if (!content::VerifyRelease(written, content::SignRelease(written, keys.secretHex), keys.publicHex, again, error))
        __builtin_trap();
    if (again.release != index.release || again.platform != index.platform || again.files != index.files)
        __builtin_trap();
    return 0;
}
