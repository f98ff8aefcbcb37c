/*
 * Gives a component a text identity on request; GetUUID() returns an empty string until
 * CreateUUID() has run.
 */
#include "frame/base.h"

#include <algorithm>
#include <cctype>

#include "engine/random.h"
#include "helpers/digest.h"

namespace frame {

std::string Base::GetUUID() { return UUID; }

void Base::CreateUUID() {
    // Later calls keep the first identity.
    if (!UUID.empty()) return;
    const std::string drawn = std::to_string(engine::Random::Range(100, 9999));
    UUID = helpers::HexDigest(helpers::DigestKind::MD5, drawn.data(), drawn.size());
    std::transform(UUID.begin(), UUID.end(), UUID.begin(), [](unsigned char c) { return std::toupper(c); });
}

}  // namespace frame
