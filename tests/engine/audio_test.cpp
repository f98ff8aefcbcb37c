#include "engine/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The buffers are exactly as long as the file, so a read past the end shows under ASan; a
// size that wraps the chunk walk would never return.
TEST(WavLength, ReadsOnlyTheFileAndAlwaysEnds) {
    struct Case {
        const char* what;
        const char* hex;
        float seconds;
    };
    const Case cases[] = {
        {"one second of 8-bit mono at 8000 Hz, data cut short to 4 bytes",
         "52494646" "28000000" "57415645" "666d7420" "10000000" "01000100" "401f0000" "401f0000" "01000800"
         "64617461" "401f0000" "00000000", 4.0f / 8000},
        {"fmt chunk cut inside the byte rate", "52494646" "14000000" "57415645" "666d7420" "10000000" "01000100" "44ac0000", 0},
        {"chunk size 0xFFFFFFF8", "52494646" "0c000000" "57415645" "4a554e4b" "f8ffffff", 0},
        {"chunk size 0xFFFFFFF7", "52494646" "0c000000" "57415645" "4a554e4b" "f7ffffff", 0},
        {"chunk size past the end", "52494646" "0c000000" "57415645" "4a554e4b" "10000000" "64617461", 0},
        {"not RIFF", "4f676753" "00000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = engine::AudioClip::FromBytes(FromHex(c.hex), "clip");
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length(), c.seconds);
    }
}

}  // namespace
