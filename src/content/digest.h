#pragma once
// Digests of downloaded content, in lower-case hexadecimal.
#include <cstddef>
#include <string>
#include <string_view>

namespace content {

enum class DigestKind { MD5, SHA256 };

// Empty and an error line when the library fails.
std::string HexDigest(DigestKind kind, const void* data, std::size_t size);
// Hexadecimal digests compared without regard to letter case.
bool SameHexDigest(std::string_view a, std::string_view b);

}  // namespace content
