/*
 * Tests the engine's audio without a sound device. Hand-made WAV bytes go through
 * AudioClip::FromBytes to check the length it reads from whole and damaged headers, and a long run
 * of plays goes through SilentAudio to check which sounds it still remembers.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"

#include <string>
#include <vector>

namespace {

// Takes two digits a byte, in file order: "401f0000" gives 40 1f 00 00, which a WAV header reads
// as the little-endian 8000. An odd last digit is dropped.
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
    // The first data chunk claims 8000 bytes but holds 4, so the length is 4 / 8000 s. Stepping
    // over a chunk adds its 8-byte header: 0xFFFFFFF8 + 8 wraps to 0 in 32 bits, and 0xFFFFFFF7
    // does so once padded to an even size.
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

// Headless games run for hours: the silent back end keeps the latest sounds, not all of them.
TEST(SilentAudio, KeepsABoundedHistoryOfTheLatestSounds) {
    engine::World world;
    engine::SilentAudio silent;
    auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int i = 0; i < 3; ++i) clips.push_back(engine::AudioClip::FromBytes({}, "clip" + std::to_string(i)));
    // The last index, kHistory * 4, is even, so the last sound goes through Play and must not be
    // marked as a one-shot.
    const std::size_t plays = engine::SilentAudio::kHistory * 4 + 1;
    for (std::size_t i = 0; i < plays; ++i) {
        if (i % 2) silent.PlayOneShot(*source, *clips[i % 3], 1.0f);
        else {
            source->clip = clips[i % 3];
            silent.Play(*source);
        }
    }
    ASSERT_EQ(silent.played().size(), engine::SilentAudio::kHistory);
    EXPECT_EQ(silent.playedTotal(), plays);
    EXPECT_EQ(silent.played().back().clip, "clip" + std::to_string((plays - 1) % 3));
    EXPECT_FALSE(silent.played().back().oneShot);
    EXPECT_EQ(silent.played().front().clip, "clip" + std::to_string((plays - engine::SilentAudio::kHistory) % 3));
    silent.Forget(*source);
}

}  // namespace
