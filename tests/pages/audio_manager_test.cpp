/*
 * Checks that the audio manager keeps its settings in PlayerPrefs, applies them to a background
 * source and an effect source, and starts, pauses and stops sound on them. Fixture tests drive the
 * manager singleton and then look in three places: the sources' own state, the preference store,
 * and the list of plays the silent backend recorded. Stored values have to be in place before Init
 * is called, since Init is the step that reads them. The last test leaves the manager out and
 * loads the two button clips directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "game/game_data.h"
#include "pages/audio_manager.h"
#include "support/harness.h"

using pages::AudioManager;
using testing_support::Harness;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // The cast is unchecked, so the current backend must really be a SilentAudio; with another
    // type the behaviour would be undefined.
    engine::SilentAudio& heard() { return static_cast<engine::SilentAudio&>(engine::AudioBackend::Current()); }
    std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        return engine::Resources::LoadAudioClip("Audio/SoundEffect/Button/" + name);
    }

    // Members are initialised in declaration order, so the harness is built before Instance() is
    // called for the next field. Swapping the two lines would ask for the manager before the test
    // world exists.
    Harness h;
    AudioManager* audio = AudioManager::Instance();
};

TEST_F(AudioManagerTest, TwoSourcesOnItsOwnPersistentObject) {
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioManager::Instance(), audio);
    ASSERT_NE(audio->BackGround(), nullptr);
    ASSERT_NE(audio->Effect(), nullptr);
    EXPECT_NE(audio->BackGround(), audio->Effect());
    EXPECT_EQ(audio->BackGround()->gameObject(), audio->gameObject());
    EXPECT_EQ(audio->Effect()->gameObject(), audio->gameObject());
    EXPECT_TRUE(audio->gameObject()->persistent());
    // Nothing is read before Init.
    EXPECT_FALSE(audio->MuteMusic());
    EXPECT_EQ(audio->VolumeMusic(), 0.0f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MUTE_MUSIC"));
}

TEST_F(AudioManagerTest, InitOnAFreshStoreWritesTheFourDefaults) {
    audio->Init();
    EXPECT_FALSE(audio->BackGround()->mute());
    EXPECT_FALSE(audio->Effect()->mute());
    EXPECT_EQ(audio->BackGround()->volume(), 1.0f);
    EXPECT_EQ(audio->Effect()->volume(), 1.0f);
    engine::PlayerPrefs::Close();  // what Init wrote is on disk already
    engine::PlayerPrefs::Open(h.dataDir());
    EXPECT_EQ(engine::PlayerPrefs::KindOf("MUTE_MUSIC"), engine::PlayerPrefs::Kind::Int);
    EXPECT_EQ(engine::PlayerPrefs::KindOf("MUSIC_AUDIO"), engine::PlayerPrefs::Kind::Int);
    // The -1 fallback tells a stored 0 from a missing key: had Init written nothing, this would
    // read -1 and fail.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUTE_MUSIC", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC_AUDIO", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("VOLUME_MUSIC", -1), 1.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("VOLUME_AUDIO", -1), 1.0f);
}

TEST_F(AudioManagerTest, InitReadsStoredSettings) {
    // 5 is neither of the values 0 and 1. Init must take it as muted and leave a plain 1 in the
    // store, which the GetInt check below confirms.
    engine::PlayerPrefs::SetInt("MUTE_MUSIC", 5);
    engine::PlayerPrefs::SetInt("MUSIC_AUDIO", 0);
    engine::PlayerPrefs::SetFloat("VOLUME_MUSIC", 0.25f);
    engine::PlayerPrefs::SetFloat("VOLUME_AUDIO", 0.5f);
    audio->Init();
    EXPECT_TRUE(audio->MuteMusic());
    EXPECT_TRUE(audio->BackGround()->mute());
    EXPECT_FALSE(audio->MuteAudio());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUTE_MUSIC"), 1);
    EXPECT_EQ(audio->BackGround()->volume(), 0.25f);
    EXPECT_EQ(audio->Effect()->volume(), 0.5f);
}

TEST_F(AudioManagerTest, SettersApplyAndStore) {
    audio->SetMuteAudio(true);
    EXPECT_TRUE(audio->Effect()->mute());
    // The effect mute is stored under MUSIC_AUDIO. MUTE_AUDIO is not a key the manager writes
    // here, so renaming the key to match the setter would break this test and lose the players'
    // stored choice.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MUSIC_AUDIO"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MUTE_AUDIO"));
    audio->SetVolumeMusic(0.3f);
    EXPECT_EQ(audio->BackGround()->volume(), 0.3f);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("VOLUME_MUSIC"), 0.3f);
}

TEST_F(AudioManagerTest, WrongKindsInTheStoreReadAsDefaults) {
    // Strings sit under keys that should hold an int and a float. Init must fall back to unmuted
    // and volume 1, and log each mismatch; only the start of each message is checked, so its
    // ending may change.
    engine::PlayerPrefs::SetString("MUTE_MUSIC", "yes");
    engine::PlayerPrefs::SetString("VOLUME_AUDIO", "loud");
    audio->Init();
    EXPECT_FALSE(audio->MuteMusic());
    EXPECT_EQ(audio->Effect()->volume(), 1.0f);
    EXPECT_TRUE(h.log().ContainsPrefix("stored setting \"MUTE_MUSIC\" holds"));
    EXPECT_TRUE(h.log().ContainsPrefix("stored setting \"VOLUME_AUDIO\" holds"));
}

// The switch works by parity, not as a flag: 0, 2 and -2 play, 1 and 3 are silent. The -2 case
// keeps negative even numbers on the playing side, which a test such as "equals 0" or "greater
// than 0" would get wrong.
struct SoundCase {
    int isSound;
    bool plays;
};

class NamedSound : public AudioManagerTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(NamedSound, PlaysUnlessTheSoundSwitchIsOdd) {
    game::GameData::Instance().SetIsSound(GetParam().isSound);
    audio->PlaySoundEffect(std::string("button10"));
    if (!GetParam().plays) {
        EXPECT_TRUE(heard().played().empty());
        return;
    }
    // ASSERT, not EXPECT, because the next lines index the first record and must not run on an
    // empty list.
    ASSERT_EQ(heard().played().size(), 1u);
    EXPECT_EQ(heard().played()[0].clip, "button10");
    EXPECT_TRUE(heard().played()[0].oneShot);
}

INSTANTIATE_TEST_SUITE_P(Switch, NamedSound,
                         ::testing::Values(SoundCase{0, true}, SoundCase{1, false}, SoundCase{2, true},
                                           SoundCase{3, false}, SoundCase{-2, true}));

TEST_F(AudioManagerTest, OneShotsOverlapWithoutTakingTheSource) {
    auto loop = Clip("UIbutton2");
    audio->Effect()->clip = loop;
    audio->Effect()->SetLoop(true);
    audio->Effect()->Play();
    audio->PlaySoundEffect("UIbutton2");
    audio->PlaySoundEffect("button10");
    // Record 0 is the looping Play on the source; records 1 and 2 are the one-shots in call order.
    // The source must still be playing its own clip afterwards, so an effect may not be started by
    // swapping the source's clip.
    ASSERT_EQ(heard().played().size(), 3u);
    EXPECT_EQ(heard().played()[1].clip, "UIbutton2");
    EXPECT_EQ(heard().played()[2].clip, "button10");
    EXPECT_TRUE(audio->Effect()->isPlaying());
    EXPECT_EQ(audio->Effect()->clip, loop);
}

TEST_F(AudioManagerTest, MissingClipPlaysNothing) {
    audio->PlaySoundEffect("no such sound");
    EXPECT_TRUE(heard().played().empty());
}

TEST_F(AudioManagerTest, ResetAndStopBothStopEverything) {
    // Both calls go through the same checks. Each pass starts the two sources again, so the second
    // pass shows that Stop works by itself and isn't leaning on what Reset already cleared.
    const std::function<void(AudioManager*)> stops[] = {[](AudioManager* a) { a->Reset(); },
                                                        [](AudioManager* a) { a->Stop(); }};
    for (const auto& stop : stops) {
        audio->PlayBackGround(Clip("UIbutton2"), true);
        audio->Effect()->clip = Clip("button10");
        audio->Effect()->SetLoop(true);
        audio->Effect()->Play();
        // Guards against an empty proof: without a source that is really playing, the checks after
        // the stop would pass even if the stop did nothing.
        ASSERT_TRUE(audio->BackGround()->isPlaying());
        stop(audio);
        for (engine::AudioSource* s : {audio->BackGround(), audio->Effect()}) {
            EXPECT_FALSE(s->isPlaying());
            EXPECT_EQ(s->clip, nullptr);
            EXPECT_FALSE(s->loop);
        }
    }
}

TEST_F(AudioManagerTest, PauseAndResumeNeedAClip) {
    audio->PauseBackGround();  // never played: nothing happens
    audio->ResumeEffect();
    EXPECT_FALSE(audio->BackGround()->isPlaying());
    audio->PlayBackGround(Clip("UIbutton2"), true);
    audio->PauseBackGround();
    EXPECT_FALSE(audio->BackGround()->isPlaying());
    audio->ResumeBackGround();
    EXPECT_TRUE(audio->BackGround()->isPlaying());
    // Still one record after the resume, so resuming continues the first play and does not start a
    // new one.
    ASSERT_EQ(heard().played().size(), 1u);
    EXPECT_TRUE(heard().played()[0].loop);
}

TEST(ButtonSounds, ShippedAsShortWaveClips) {
    Harness h;
    for (const char* name : {"UIbutton2", "button10"}) {
        auto clip = engine::Resources::LoadAudioClip(std::string("Audio/SoundEffect/Button/") + name);
        ASSERT_NE(clip, nullptr) << name;
        // The bounds are in seconds and exclusive: a clip must be longer than 0.05 and shorter
        // than 0.5.
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_LT(clip->length(), 0.5f) << name;
    }
}

}  // namespace
