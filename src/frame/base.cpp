#include "frame/base.h"

#include <openssl/evp.h>

#include "engine/log.h"
#include "engine/random.h"

namespace frame {
namespace {

std::string Md5UpperHex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr)) {
        engine::Log::Error("MD5 digest failed");
        return "";
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string Base::GetUUID() { return UUID; }

void Base::CreateUUID() {
    if (!UUID.empty()) return;
    UUID = Md5UpperHex(std::to_string(engine::Random::Range(100, 9999)));
}

}  // namespace frame
