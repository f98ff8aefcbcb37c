// The release index and its signature: what the game accepts as a release and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "content/release_index.h"
#include "engine/content_limits.h"
#include "support/harness.h"

namespace {

// Has the form of a SHA-256 digest, 64 lower-case hex digits, without being computed from any
// file. The index is parsed without the files it lists, so the form is enough.
const std::string kSha(64, 'a');

// A valid index for the tests to start from; its two files of 10 and 2000 bytes give the total of
// 2010 checked after reading back.
content::ReleaseIndex Sample() {
    content::ReleaseIndex index;
    index.release = 3;
    index.platform = "Win";
    index.files["Win"] = {10, kSha};
    index.files["ui/quizbolt.ab"] = {2000, std::string(64, '0')};
    return index;
}

TEST(ReleaseIndex, WrittenSortedAndReadBack) {
    // The text is pinned byte for byte, with sorted keys, no spaces and one closing newline. The
    // signature covers exactly these bytes, so another order or spacing would no longer match a
    // signature made earlier.
    const std::string json = content::ReleaseIndexJson(Sample());
    EXPECT_EQ(json, "{\"files\":{\"Win\":{\"sha256\":\"" + kSha + "\",\"size\":10},\"ui/quizbolt.ab\":{\"sha256\":\"" +
                        std::string(64, '0') + "\",\"size\":2000}},\"platform\":\"Win\",\"release\":3}\n");
    content::ReleaseIndex back;
    std::string error;
    ASSERT_TRUE(content::ParseReleaseIndex(json, back, error)) << error;
    EXPECT_EQ(back.release, 3);
    EXPECT_EQ(back.files, Sample().files);
    EXPECT_EQ(back.TotalBytes(), 2010u);
}

struct BadIndex {
    std::string text;
    // Only a part of the message, searched for within the whole error.
    const char* error;
};

TEST(ReleaseIndex, TextsThatAreNoIndexAreRefusedWithAReason) {
    // A well-formed record, so that the case using it fails for its path and nothing else.
    const std::string file = "{\"sha256\":\"" + kSha + "\",\"size\":1}";
    // The last text is only blanks and no JSON either; the answer "larger than" shows that the
    // length is checked before parsing. A file size one byte above the bound is already refused,
    // and so is a digest in upper-case hex.
    const BadIndex cases[] = {
        {"not json", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {"{\"platform\":\"Win\",\"files\":{}}", "no release number"},
        {"{\"release\":-1,\"platform\":\"Win\",\"files\":{}}", "no release number"},
        {"{\"release\":1.5,\"platform\":\"Win\",\"files\":{}}", "no release number"},
        {"{\"release\":1,\"files\":{}}", "names no platform"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":[]}", "lists no files"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":{\"../x.ab\":" + file + "}}", "outside the folder"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":{\"a.ab\":{\"sha256\":\"" + kSha + "\"}}}", "no size"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":{\"a.ab\":{\"sha256\":\"" + kSha + "\",\"size\":" +
             std::to_string(engine::limits::kReleaseFileBytes + 1) + "}}}",
         "no size within the bound"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":{\"a.ab\":{\"sha256\":\"" + std::string(64, 'A') +
             "\",\"size\":1}}}",
         "SHA-256"},
        {"{\"release\":1,\"platform\":\"Win\",\"files\":{\"a\":{\"b\":{\"c\":{\"d\":1}}}}}", "nested deeper"},
        {std::string(engine::limits::kReleaseIndexBytes + 1, ' '), "larger than"},
    };
    for (const BadIndex& c : cases) {
        // Cut to 120 characters because the last text is longer than the whole index limit.
        SCOPED_TRACE(c.text.substr(0, 120));
        content::ReleaseIndex index;
        std::string error;
        EXPECT_FALSE(content::ParseReleaseIndex(c.text, index, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ReleaseIndex, OnlyTheTrustedKeysSignatureOverTheExactBytesOpensIt) {
    const content::ReleaseKeyPair ours = content::NewReleaseKeyPair(), theirs = content::NewReleaseKeyPair();
    const std::string json = content::ReleaseIndexJson(Sample());
    const std::string sig = content::SignRelease(json, ours.secretHex);
    // 128 hex digits for the 64 bytes of the signature, and a newline.
    ASSERT_EQ(sig.size(), 129u);
    content::ReleaseIndex index;
    std::string error;
    EXPECT_TRUE(content::VerifyRelease(json, sig, ours.publicHex, index, error)) << error;
    EXPECT_EQ(index.release, 3);

    std::string changed = json;
    // The search text up to its digit is 10 characters long, so this turns release 3 into 9. The
    // result is still a valid index of the same length, and only the signature can refuse it.
    changed[changed.find("\"release\":3")+10] = '9';
    std::string flipped = sig;
    // Swaps the first digit for another hex digit, so the signature keeps its valid form and has
    // to fail in the cryptographic check, not in the check of its format.
    flipped[0] = flipped[0] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string index, sig, key, error;
    } cases[] = {
        {"another key's signature", json, content::SignRelease(json, theirs.secretHex), ours.publicHex, "not the trusted key's"},
        {"a changed index", changed, sig, ours.publicHex, "not the trusted key's"},
        {"a changed signature", json, flipped, ours.publicHex, "not the trusted key's"},
        {"a signature that is no hex", json, std::string(128, 'z') + "\n", ours.publicHex, "128 lower-case hex"},
        {"a short signature", json, sig.substr(0, 100), ours.publicHex, "128 lower-case hex"},
        {"no trusted key", json, sig, "", "no trusted release key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(content::VerifyRelease(c.index, c.sig, c.key, index, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ReleaseIndex, KeyFilesAreReadStrictly) {
    std::string hex, error;
    // A public key is 64 hex digits and a secret key 128, so neither passes for the other. One
    // closing newline is accepted, two are not.
    EXPECT_TRUE(content::ParsePublicKey(std::string(64, 'a') + "\n", hex, error));
    EXPECT_FALSE(content::ParsePublicKey(std::string(64, 'a') + "\n\n", hex, error));
    EXPECT_FALSE(content::ParsePublicKey(std::string(128, 'a'), hex, error));
    EXPECT_TRUE(content::ParseSecretKey(std::string(128, 'b'), hex, error));
    EXPECT_FALSE(content::ParseSecretKey(std::string(64, 'b'), hex, error));
    // A secret of the wrong length yields an empty signature and no other error, so callers have
    // to test for empty.
    EXPECT_TRUE(content::SignRelease("x", std::string(12, 'b')).empty());
}

}  // namespace
