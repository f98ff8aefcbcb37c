// The SDL2_mixer back end on SDL's dummy audio device.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL_mixer.h>

#include "app/mixer_audio.h"
#include "engine/object.h"
#include "game/game_data.h"
#include "pages/audio_manager.h"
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

// While the app is away the mixer holds every sound; coming back resumes what the suspension
// held and leaves what the game paused itself.
struct Suspension {
    const char* name;
    std::vector<std::string> whileAway;  // the game's calls meanwhile: "play", "pause", "resume"
    bool pausedByGameFirst;
    bool playingAfter;
};

void PrintTo(const Suspension& c, std::ostream* os) { *os << c.name; }

class MixerSuspension : public MixerAudioTest, public ::testing::WithParamInterface<Suspension> {};

TEST_P(MixerSuspension, HoldsEverySoundAndGivesBackOnlyItsOwn) {
    const Suspension& c = GetParam();
    source_->clip = engine::AudioClip::FromBytes(Wav(5), "tone");
    source_->PlayOneShot(engine::AudioClip::FromBytes(Wav(5), "click"));
    if (c.whileAway.empty() || c.whileAway.front() != "play") source_->Play();
    if (c.pausedByGameFirst) source_->Pause();
    engine::AudioBackend& mixer = engine::AudioBackend::Current();
    mixer.Suspend(true);
    for (const std::string& call : c.whileAway) {
        if (call == "play") source_->Play();
        if (call == "pause") source_->Pause();
        if (call == "resume") source_->UnPause();
    }
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "nothing is heard while away";
    mixer.Suspend(false);
    EXPECT_EQ(source_->isPlaying(), c.playingAfter);
    EXPECT_EQ(Mix_Paused(-1), c.playingAfter ? 0 : 1) << "the one-shot plays on";
}

const Suspension kSuspensions[] = {
    {"PlayingGoesOn", {}, false, true},
    {"PausedByTheGameStaysPaused", {}, true, false},
    {"PausedWhileAwayStaysPaused", {"pause"}, false, false},
    {"ResumedWhileAwayWaitsForTheReturn", {"resume"}, true, true},
    {"StartedWhileAwayWaitsForTheReturn", {"play"}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, MixerSuspension, ::testing::ValuesIn(kSuspensions),
                         [](const auto& info) { return std::string(info.param.name); });

// SDL's disk driver writes what the mixer plays to a file, so the test hears what a player would.
class MixerOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
        auto mixer = app::MixerAudio::Open();
        if (!mixer) GTEST_SKIP() << "no disk audio device";
        engine::AudioBackend::Set(std::move(mixer));
    }
    void TearDown() override {
        engine::AudioBackend::Set(nullptr);
        SDL_Quit();
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Plays for a moment of real time, closes the device and counts the non-zero samples written.
    long NonZeroSamplesAfter(double seconds) {
        SDL_Delay(static_cast<Uint32>(seconds * 1000));
        engine::AudioBackend::Set(nullptr);
        std::string raw = testing_support::ReadFile(out_);
        long n = 0;
        for (size_t i = 0; i + 1 < raw.size(); i += 2) n += (raw[i] | raw[i + 1]) != 0;
        return n;
    }
    testing_support::Harness h_;
    std::string out_ = (h_.dataDir() + "/out.raw");
};

// The game's own path: a named effect is loaded, played once and its clip let go at once.
TEST_F(MixerOnDisk, ANamedSoundEffectIsHeardAfterItsClipIsGone) {
    game::GameData::Instance().SetIsSound(0);
    pages::AudioManager::Instance()->PlaySoundEffect("UIbutton2");
    EXPECT_GT(NonZeroSamplesAfter(0.3), 1000);
}

TEST_F(MixerOnDisk, TheSoundSwitchOffPlaysNothing) {
    game::GameData::Instance().SetIsSound(1);
    pages::AudioManager::Instance()->PlaySoundEffect("UIbutton2");
    EXPECT_EQ(NonZeroSamplesAfter(0.3), 0);
}

}  // namespace
