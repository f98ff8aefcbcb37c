#pragma once
// Digests of downloaded content, in lower-case hexadecimal.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace content {

enum class DigestKind { MD5, SHA256 };

// Empty and an error line when the library fails.
std::string HexDigest(DigestKind kind, const void* data, std::size_t size);
// A digest fed piece by piece, for content that is never held whole in memory.
class DigestStream {
public:
    explicit DigestStream(DigestKind kind);
    ~DigestStream();
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;
    void Add(const void* data, std::size_t size);
    // The digest of everything added; empty and an error line when the library failed.
    std::string Hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool failed_ = false;
};

// Hexadecimal digests compared without regard to letter case.
bool SameHexDigest(std::string_view a, std::string_view b);

}  // namespace content
