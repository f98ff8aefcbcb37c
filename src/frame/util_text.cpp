/*
 * Turns bytes and text into MD5 hex strings and second counts into display strings, keeping no
 * state between calls.
 */
#include "helpers/digest.h"
#include "frame/util.h"

namespace frame {
namespace {

// At least two digits, the sign in front: 5 -> "05", -5 -> "-05", 62 -> "62".
std::string TwoDigits(int value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string Util::Md5FromBytes(const std::vector<unsigned char>& bytes) {
    return helpers::HexText(helpers::RawDigest(helpers::DigestKind::MD5, bytes.data(), bytes.size()), true);
}

// Digests twice: the raw digest of the text goes through Md5FromBytes, which digests those bytes
// again before writing hex.
std::string Util::Md5FromString(const std::string& text) {
    return Md5FromBytes(helpers::RawDigest(helpers::DigestKind::MD5, text.data(), text.size()));
}

// Leftover seconds are dropped: 93784 gives 1 day, 2 hours and 3 minutes, and the last 4 seconds
// vanish.
std::string Util::SecondsToDayString(int duration) {
    int days = duration / 86400;
    int hours = duration % 86400 / 3600;
    int minutes = duration % 3600 / 60;
    return std::to_string(days) + "天" + std::to_string(hours) + "时" + std::to_string(minutes) + "分";
}

// Minutes are not wrapped into hours, so 3725 gives "62:05".
std::string Util::SecondsToMinuteString(int duration) {
    return TwoDigits(duration / 60) + ":" + TwoDigits(duration % 60);
}

}  // namespace frame
