/*
 * Computes MD5 and SHA-256 digests through OpenSSL, either of one block or of data added in
 * pieces, and returns them as lower-case hex. Both ways share Algorithm and Hex, and both report a
 * failure as an empty string, which SameHexDigest never accepts as a match.
 */
#include "content/digest.h"

#include <openssl/evp.h>

#include <cctype>

#include "engine/log.h"

namespace content {

namespace {

const EVP_MD* Algorithm(DigestKind kind) { return kind == DigestKind::MD5 ? EVP_md5() : EVP_sha256(); }

std::string Hex(const unsigned char* digest, unsigned int length) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA5 becomes "a5", and 0x07 keeps its zero as "07".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string HexDigest(DigestKind kind, const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, Algorithm(kind), nullptr)) {
        engine::Log::Error("digest failed");
        return "";
    }
    return Hex(digest, length);
}

struct DigestStream::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

DigestStream::DigestStream(DigestKind kind) : context_(std::make_unique<Context>()) {
    failed_ = !context_->md || !EVP_DigestInit_ex(context_->md, Algorithm(kind), nullptr);
}

DigestStream::~DigestStream() = default;

void DigestStream::Add(const void* data, std::size_t size) {
    // A failure sticks: later pieces are ignored and Hex returns an empty string.
    if (!failed_ && !EVP_DigestUpdate(context_->md, data, size)) failed_ = true;
}

std::string DigestStream::Hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // This finishes the context, so no data may be added afterwards.
    if (failed_ || !EVP_DigestFinal_ex(context_->md, digest, &length)) {
        engine::Log::Error("digest failed");
        return "";
    }
    return content::Hex(digest, length);
}

bool SameHexDigest(std::string_view a, std::string_view b) {
    // Two empty strings count as different, so two failed digests do not pass as equal.
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace content
