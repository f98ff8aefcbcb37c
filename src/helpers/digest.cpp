/*
 * Computes message digests through OpenSSL's EVP interface, either in one call over a buffer or
 * piece by piece through a context that the stream object owns. FileDigest drives such a stream
 * over a file in blocks, and the hexadecimal forms turn the raw bytes into text with HexText. A
 * library failure gives an empty result and a log line; the stream remembers it in failed_, after
 * which the library is no longer called on that context.
 */
#include "helpers/digest.h"

#include <openssl/evp.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/log.h"

namespace helpers {

namespace {

const EVP_MD* Algorithm(DigestKind kind) {
    switch (kind) {
        case DigestKind::MD5: return EVP_md5();
        case DigestKind::SHA1: return EVP_sha1();
        case DigestKind::SHA256: return EVP_sha256();
    }
    // Reached only by a value that matches no enumerator, such as one made by a cast.
    return EVP_md5();
}

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::vector<unsigned char> RawDigest(DigestKind kind, const void* data, std::size_t size) {
    // Room for the longest EVP digest; length receives the real size, for example 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, Algorithm(kind), nullptr)) {
        engine::Log::Error("digest failed");
        return {};
    }
    return {digest, digest + length};
}

std::string HexDigest(DigestKind kind, const void* data, std::size_t size) {
    return HexText(RawDigest(kind, data, size));
}

struct DigestStream::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

DigestStream::DigestStream(DigestKind kind) : context_(std::make_unique<Context>()) {
    // The context may be null when allocation fails, so it is tested before the library gets to
    // use it. The constructor reports nothing itself: the failure shows when Raw or Hex is called.
    failed_ = !context_->md || !EVP_DigestInit_ex(context_->md, Algorithm(kind), nullptr);
}

// Defined here because unique_ptr can only delete Context where its full definition is known.
DigestStream::~DigestStream() = default;

void DigestStream::Add(const void* data, std::size_t size) {
    if (!failed_ && !EVP_DigestUpdate(context_->md, data, size)) failed_ = true;
}

std::vector<unsigned char> DigestStream::Raw() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finalising uses up the context and nothing here starts it again, so take the result once,
    // through Raw or Hex, after the last Add.
    if (failed_ || !EVP_DigestFinal_ex(context_->md, digest, &length)) {
        engine::Log::Error("digest failed");
        return {};
    }
    return {digest, digest + length};
}

std::string DigestStream::Hex() { return HexText(Raw()); }

std::optional<std::vector<unsigned char>> FileDigest(DigestKind kind, const std::string& path, std::string& error) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    DigestStream digest(kind);
    unsigned char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) digest.Add(buffer, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<unsigned char> raw = digest.Raw();
    // A real digest has bytes even for an empty file, so an empty vector can only mean a library
    // failure.
    if (raw.empty()) {
        error = "digest failed";
        return std::nullopt;
    }
    return raw;
}

std::string HexText(const std::vector<unsigned char>& bytes, bool upperCase) {
    const char* hex = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High half first: 0xaf gives index 10, then 15, so "af".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

bool SameHexDigest(std::string_view a, std::string_view b) {
    // Two empty texts do not match, so the empty result of a failed digest never counts as equal
    // to another.
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace helpers
