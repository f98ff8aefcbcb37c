/*
 * Gives a component an identity text on the first CreateUUID call and keeps it on later ones;
 * until then GetUUID returns an empty string.
 */
#include "frame/base.h"

#include <algorithm>
#include <cctype>

#include "content/digest.h"
#include "engine/random.h"

namespace frame {

std::string Base::GetUUID() { return UUID; }

void Base::CreateUUID() {
    if (!UUID.empty()) return;
    const std::string drawn = std::to_string(engine::Random::Range(100, 9999));
    UUID = content::HexDigest(content::DigestKind::MD5, drawn.data(), drawn.size());
    std::transform(UUID.begin(), UUID.end(), UUID.begin(), [](unsigned char c) { return std::toupper(c); });
}

}  // namespace frame
