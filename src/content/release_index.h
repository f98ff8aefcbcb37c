#pragma once
// The release index: what one release publishes (every file's size and SHA-256), its number and
// platform, and the Ed25519 signature that vouches for it. The packer writes it, the game
// trusts nothing of a release that it does not vouch for.
//
//   release.json      {"files": {"<name>": {"sha256": "<hex>", "size": N}, ...},
//                      "platform": "Win", "release": N}   (keys sorted, one line feed at the end)
//   release.json.sig  the detached signature of release.json's exact bytes: 128 lower-case hex
//                     digits and a line feed
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace content {

inline constexpr const char* kReleaseIndexName = "release.json";
inline constexpr const char* kReleaseSignatureName = "release.json.sig";

struct ReleaseFile {
    std::uint64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
    bool operator==(const ReleaseFile&) const = default;
};

struct ReleaseIndex {
    long long release = 0;
    std::string platform;
    std::map<std::string, ReleaseFile> files;  // by published name

    const ReleaseFile* Find(const std::string& name) const;
    // The sum of every file's size.
    std::uint64_t TotalBytes() const;
};

// The index's bytes as the packer writes them.
std::string ReleaseIndexJson(const ReleaseIndex& index);
// False with error set when the text is not an index within the bounds.
bool ParseReleaseIndex(std::string_view text, ReleaseIndex& index, std::string& error);

// Keys as the key files hold them: lower-case hex, a line feed at the end.
struct ReleaseKeyPair {
    std::string publicHex;  // 64 digits
    std::string secretHex;  // 128 digits
};
ReleaseKeyPair NewReleaseKeyPair();
// The key's hex digits from a key file's text; false with error set when it is not one.
bool ParsePublicKey(std::string_view text, std::string& hex, std::string& error);
bool ParseSecretKey(std::string_view text, std::string& hex, std::string& error);
// The signature file's text (hex and a line feed) for bytes; empty when the key is bad.
std::string SignRelease(std::string_view bytes, const std::string& secretHex);
// The index, when the signature over its bytes is publicHex's and the text is an index;
// otherwise false with error set.
bool VerifyRelease(std::string_view indexBytes, std::string_view signatureText, const std::string& publicHex,
                   ReleaseIndex& index, std::string& error);

// Writes DIR/release.key (owner-only) and DIR/release.pub; refuses to replace either.
bool WriteReleaseKeyPair(const std::string& dir, std::string& error);

}  // namespace content
