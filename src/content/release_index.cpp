/*
 * Writes and reads the release index and signs and verifies its bytes with Ed25519 through
 * libsodium. A publisher passes the text of ReleaseIndexJson to SignRelease; a reader gives the
 * raw bytes and the signature text to VerifyRelease, which parses them only after the signature
 * has matched. Keys and signatures are hex text outside and bytes inside, with ParseHexLine
 * checking the form and FromHex decoding.
 */
#include "content/release_index.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "helpers/safe_path.h"
#include "engine/content_limits.h"
#include "engine/json_text.h"

namespace content {

namespace {

// sodium_init gives 0 the first time, 1 when it was already done and -1 on failure, hence the test
// for >= 0.
bool Sodium() {
    static const bool ready = sodium_init() >= 0;  // once per process; safe to call from any thread
    return ready;
}

// Upper case is refused so that a value has one spelling only and digests can be compared as plain
// text.
bool IsLowerHex(std::string_view s, std::size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and pop_back leaves
    // the 64 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// An empty result stands for any failure, so callers compare the size with the one they need.
std::vector<unsigned char> FromHex(const std::string& hex) {
    if (hex.empty()) return {};  // no buffer to hand the decoder
    std::vector<unsigned char> bytes(hex.size() / 2);
    std::size_t got = 0;
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &got, nullptr) != 0 ||
        got != bytes.size())
        return {};
    return bytes;
}

// One line of hex digits, the final line feed optional.
bool ParseHexLine(std::string_view text, std::size_t digits, const char* what, std::string& hex, std::string& error) {
    // One line feed at most is dropped; a second one, or a carriage return, fails the digit check.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!IsLowerHex(text, digits)) {
        error = std::string(what) + " is not " + std::to_string(digits) + " lower-case hex digits";
        return false;
    }
    hex = std::string(text);
    return true;
}

// O_EXCL makes an existing file an error instead of overwriting it.
bool WriteNew(const std::string& path, const std::string& text, mode_t mode, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // fchmod sets the exact mode, since the umask may have taken bits away at open. A short write
    // counts as failed, and fsync puts the text on disk before success is reported.
    bool ok = ::fchmod(fd, mode) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

}  // namespace

const ReleaseFile* ReleaseIndex::Find(const std::string& name) const {
    auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

std::uint64_t ReleaseIndex::TotalBytes() const {
    std::uint64_t total = 0;
    for (const auto& [name, file] : files) total += file.size;
    return total;
}

// The signature covers exact bytes, so equal indexes must give equal text: sorted keys, no spaces,
// one line feed.
std::string ReleaseIndexJson(const ReleaseIndex& index) {
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [name, file] : index.files) files[name] = {{"sha256", file.sha256}, {"size", file.size}};
    nlohmann::json doc = {{"files", files}, {"platform", index.platform}, {"release", index.release}};
    return doc.dump() + "\n";  // nlohmann keeps object keys sorted
}

// Works on a local copy and assigns index at the very end, so a refused text leaves the caller's
// value unchanged. Keys it does not know are ignored.
bool ParseReleaseIndex(std::string_view text, ReleaseIndex& index, std::string& error) {
    if (text.size() > engine::limits::kReleaseIndexBytes) {
        error = "release index larger than " + std::to_string(engine::limits::kReleaseIndexBytes) + " bytes";
        return false;
    }
    std::string why;
    auto doc = engine::ParseJson(std::string(text), why, 4);
    if (!doc || !doc->is_object()) {
        error = "release index is not a JSON object" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    ReleaseIndex out;
    auto release = doc->find("release");
    auto platform = doc->find("platform");
    auto files = doc->find("files");
    // Only whole numbers without a sign pass: -1, 7.5 and "7" are refused. The upper bound keeps
    // the cast to long long from turning negative.
    if (release == doc->end() || !release->is_number_unsigned() ||
        release->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        error = "release index has no release number";
        return false;
    }
    out.release = static_cast<long long>(release->get<std::uint64_t>());
    if (platform == doc->end() || !platform->is_string()) {
        error = "release index names no platform";
        return false;
    }
    out.platform = platform->get<std::string>();
    if (files == doc->end() || !files->is_object()) {
        error = "release index lists no files";
        return false;
    }
    if (files->size() > engine::limits::kReleaseFiles) {
        error = "release index lists more than " + std::to_string(engine::limits::kReleaseFiles) + " files";
        return false;
    }
    for (const auto& [name, entry] : files->items()) {
        ReleaseFile file;
        // For an entry that is not an object both iterators become end(), which the test below
        // refuses before anything is read through them.
        auto size = entry.is_object() ? entry.find("size") : entry.end();
        auto sha = entry.is_object() ? entry.find("sha256") : entry.end();
        // Names are appended to folder paths when files are staged and moved, so they are checked
        // before any entry is accepted.
        if (!helpers::StaysInsideFolder(name)) {
            error = "release index names a file outside the folder: " + name;
            return false;
        }
        // The order matters: each type is tested before its value is read, as get on a wrong type
        // would throw.
        if (size == entry.end() || !size->is_number_unsigned() ||
            size->get<std::uint64_t>() > engine::limits::kReleaseFileBytes || sha == entry.end() || !sha->is_string() ||
            !IsLowerHex(sha->get_ref<const std::string&>(), 64)) {
            error = "release index entry " + name + " has no size within the bound or no SHA-256";
            return false;
        }
        file.size = size->get<std::uint64_t>();
        file.sha256 = sha->get<std::string>();
        out.files.emplace(name, std::move(file));
    }
    index = std::move(out);
    return true;
}

ReleaseKeyPair NewReleaseKeyPair() {
    Sodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    ReleaseKeyPair pair{ToHex(pk, sizeof pk), ToHex(sk, sizeof sk)};
    // Wipes the binary secret only; the hex copy in pair is the caller's to wipe, as
    // WriteReleaseKeyPair does.
    sodium_memzero(sk, sizeof sk);
    return pair;
}

// Checks the form alone: 32 bytes, so 64 digits.
bool ParsePublicKey(std::string_view text, std::string& hex, std::string& error) {
    return ParseHexLine(text, crypto_sign_PUBLICKEYBYTES * 2, "the public key", hex, error);
}

bool ParseSecretKey(std::string_view text, std::string& hex, std::string& error) {
    return ParseHexLine(text, crypto_sign_SECRETKEYBYTES * 2, "the signing key", hex, error);
}

std::string SignRelease(std::string_view bytes, const std::string& secretHex) {
    if (!Sodium()) return {};
    std::vector<unsigned char> sk = FromHex(secretHex);
    // libsodium reads a fixed number of bytes from the key, so the length must be right before the
    // call.
    if (sk.size() != crypto_sign_SECRETKEYBYTES) return {};
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk.data());
    sodium_memzero(sk.data(), sk.size());
    return ToHex(sig, sizeof sig) + "\n";
}

// index is set only on success. The size bound comes first, so an oversized text is neither hashed
// nor parsed.
bool VerifyRelease(std::string_view indexBytes, std::string_view signatureText, const std::string& publicHex,
                   ReleaseIndex& index, std::string& error) {
    if (!Sodium()) {
        error = "the signature library cannot start";
        return false;
    }
    if (indexBytes.size() > engine::limits::kReleaseIndexBytes) {
        error = "release index larger than " + std::to_string(engine::limits::kReleaseIndexBytes) + " bytes";
        return false;
    }
    std::string sigHex;
    if (!ParseHexLine(signatureText, crypto_sign_BYTES * 2, "the release signature", sigHex, error)) return false;
    std::vector<unsigned char> pk = FromHex(publicHex);
    // An empty or malformed publicHex decodes to nothing and ends here.
    if (pk.size() != crypto_sign_PUBLICKEYBYTES) {
        error = "no trusted release key";
        return false;
    }
    // ParseHexLine has already ensured 128 digits, which decode to the 64 bytes the check reads.
    std::vector<unsigned char> sig = FromHex(sigHex);
    if (crypto_sign_verify_detached(sig.data(), reinterpret_cast<const unsigned char*>(indexBytes.data()),
                                    indexBytes.size(), pk.data()) != 0) {
        error = "the release index's signature is not the trusted key's";
        return false;
    }
    // A genuine signature is not enough: signed bytes can still be refused for their content.
    return ParseReleaseIndex(indexBytes, index, error);
}

bool WriteReleaseKeyPair(const std::string& dir, std::string& error) {
    ReleaseKeyPair pair = NewReleaseKeyPair();
    // The secret file goes first; when it already exists, && stops before release.pub is written,
    // so an existing pair is not mixed with a new key.
    bool ok = WriteNew(dir + "/release.key", pair.secretHex + "\n", 0600, error) &&
              WriteNew(dir + "/release.pub", pair.publicHex + "\n", 0644, error);
    // Runs after failure too, which is why the result is kept in ok.
    sodium_memzero(pair.secretHex.data(), pair.secretHex.size());
    return ok;
}

}  // namespace content
