// The SDL2_mixer back end on SDL's dummy audio device.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include <SDL2/SDL_mixer.h>

#include "app/mixer_audio.h"
#include "engine/object.h"
#include "support/harness.h"

namespace {

// A PCM WAV of silence (44.1 kHz, 16-bit mono).
std::vector<unsigned char> Wav(float seconds) {
    auto le = [](std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    std::uint32_t data = static_cast<std::uint32_t>(44100 * seconds) * 2;
    std::vector<unsigned char> b;
    for (char c : std::string("RIFF")) b.push_back(c);
    le(b, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(c);
    le(b, 16, 4), le(b, 1, 2), le(b, 1, 2), le(b, 44100, 4), le(b, 88200, 4), le(b, 2, 2), le(b, 16, 2);
    for (char c : std::string("data")) b.push_back(c);
    le(b, data, 4);
    b.resize(b.size() + data, 0);
    return b;
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto mixer = app::MixerAudio::Open();
        if (!mixer) GTEST_SKIP() << "no dummy audio device";
        engine::AudioBackend::Set(std::move(mixer));
        // SDL_mixer marks a paused channel with the tick count, which is still 0 during the first
        // millisecond after SDL starts (each test starts it anew): such a pause does not hold.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        source_ = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    }
    void TearDown() override {
        engine::AudioBackend::Set(nullptr);
        SDL_Quit();
    }
    testing_support::Harness h_;
    engine::AudioSource* source_ = nullptr;
};

TEST_F(MixerAudioTest, ASourcePlaysPausesAndStops) {
    source_->clip = engine::AudioClip::FromBytes(Wav(2), "tone");
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    source_->Pause();
    EXPECT_FALSE(source_->isPlaying());
    source_->UnPause();
    EXPECT_TRUE(source_->isPlaying());
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(MixerAudioTest, OneShotsOverlapOnFreeChannels) {
    auto clip = engine::AudioClip::FromBytes(Wav(2), "click");
    source_->PlayOneShot(clip);
    source_->PlayOneShot(clip);
    source_->PlayOneShot(clip);
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_FALSE(source_->isPlaying());  // one-shots are not the source's own voice
}

TEST_F(MixerAudioTest, UndecodableClipsAreReportedAndSilent) {
    source_->clip = engine::AudioClip::FromBytes({'n', 'o', 'p', 'e'}, "broken");
    source_->Play();
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
    int lines = 0;
    for (auto& t : h_.log().Texts()) lines += t.rfind("cannot decode the clip broken", 0) == 0;
    EXPECT_EQ(lines, 1);  // reported once, not on every play
}

}  // namespace
