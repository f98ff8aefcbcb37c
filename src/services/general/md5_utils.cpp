#include "services/general/md5_utils.h"

#include "engine/log.h"
#include "helpers/digest.h"

namespace services {
namespace {

std::string HashFile(helpers::DigestKind kind, const std::string& file) {
    std::string error;
    auto digest = helpers::FileDigest(kind, file, error);
    if (!digest) {
        engine::Log::Error(error);
        return "";
    }
    return helpers::HexText(*digest);
}

}  // namespace

std::string MD5Utils::GetMd5(const std::string& file) { return HashFile(helpers::DigestKind::MD5, file); }

std::string MD5Utils::GetMd5(const Bytes& byteData) {
    return helpers::HexDigest(helpers::DigestKind::MD5, byteData.data(), byteData.size());
}

std::string MD5Utils::GetSha1(const std::string& file) { return HashFile(helpers::DigestKind::SHA1, file); }

std::string MD5Utils::GetSha1(const Bytes& byteData) {
    return helpers::HexDigest(helpers::DigestKind::SHA1, byteData.data(), byteData.size());
}

}  // namespace services
