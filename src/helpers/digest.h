#pragma once
// Digests of content and files, in lower-case hexadecimal or as raw bytes.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpers {

enum class DigestKind { MD5, SHA1, SHA256 };

// Empty and an error line when the library fails.
std::string HexDigest(DigestKind kind, const void* data, std::size_t size);
std::vector<unsigned char> RawDigest(DigestKind kind, const void* data, std::size_t size);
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
    std::vector<unsigned char> Raw();

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool failed_ = false;
};

// Of a file's whole contents, read in pieces; empty with *error set when it cannot be read.
std::optional<std::vector<unsigned char>> FileDigest(DigestKind kind, const std::string& path, std::string& error);
// Two hexadecimal digits per byte, in order.
std::string HexText(const std::vector<unsigned char>& bytes, bool upperCase = false);
// Hexadecimal digests compared without regard to letter case.
bool SameHexDigest(std::string_view a, std::string_view b);

}  // namespace helpers
