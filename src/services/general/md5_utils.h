#pragma once
// MD5 and SHA-1 digests of files and byte arrays as lower-case hexadecimal text. Each call
// has its own hasher, so calls may run on any thread at once.
#include <string>
#include <vector>

namespace services {

using Bytes = std::vector<unsigned char>;

class MD5Utils {
public:
    MD5Utils() = default;

    // A file that cannot be read gives an empty text and an error line naming it.
    static std::string GetMd5(const std::string& file);
    static std::string GetMd5(const Bytes& byteData);
    static std::string GetSha1(const std::string& file);
    static std::string GetSha1(const Bytes& byteData);
};

}  // namespace services
