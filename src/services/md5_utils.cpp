/*
 * Hashes files and memory to hexadecimal text; the file overloads share one helper that turns a
 * failed read into a log line, while the byte overloads hash the caller's buffer directly.
 */
#include "services/md5_utils.h"

#include "content/digest.h"
#include "engine/log.h"

namespace services {
namespace {

std::string HashFile(content::DigestKind kind, const std::string& file) {
    std::string error;
    auto digest = content::FileDigest(kind, file, &error);
    // The empty text cannot be mistaken for a digest, as even an empty file has one.
    if (!digest) {
        engine::Log::Error(error);
        return "";
    }
    return content::HexText(*digest);
}

}  // namespace

std::string MD5Utils::GetMd5(const std::string& file) { return HashFile(content::DigestKind::MD5, file); }

std::string MD5Utils::GetMd5(const Bytes& byteData) {
    return content::HexDigest(content::DigestKind::MD5, byteData.data(), byteData.size());
}

std::string MD5Utils::GetSha1(const std::string& file) { return HashFile(content::DigestKind::SHA1, file); }

std::string MD5Utils::GetSha1(const Bytes& byteData) {
    return content::HexDigest(content::DigestKind::SHA1, byteData.data(), byteData.size());
}

}  // namespace services
