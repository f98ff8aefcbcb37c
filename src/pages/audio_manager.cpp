/*
 * Plays music and sound effects through two audio sources that Awake adds to the manager's own
 * object. A mute or volume setter keeps the value in its member, applies it to the source if there
 * is one, and stores it under its settings key. Init feeds the stored values through those
 * setters, so Awake has to run first for them to reach the sources. Music goes through the
 * background source's clip, while effects are one-shots on the other source.
 */
#include "pages/audio_manager.h"

#include "engine/resources.h"
#include "frame/util.h"
#include "game/game_data.h"

namespace pages {
namespace {
constexpr const char* kMuteMusic = "MUTE_MUSIC";
constexpr const char* kMuteAudio = "MUSIC_AUDIO";
constexpr const char* kVolumeMusic = "VOLUME_MUSIC";
constexpr const char* kVolumeAudio = "VOLUME_AUDIO";
constexpr const char* kButtonSounds = "Audio/SoundEffect/Button/";
}  // namespace

// Music and effects get a source each, so muting or fading one leaves the other as it is.
void AudioManager::Awake() {
    audio = engine::Ref<engine::GameObject>(gameObject());
    m_BackGround = engine::Ref<engine::AudioSource>(gameObject()->AddComponent<engine::AudioSource>());
    m_Effect = engine::Ref<engine::AudioSource>(gameObject()->AddComponent<engine::AudioSource>());
}

void AudioManager::SetMuteMusic(bool value) {
    muteMusic = value;
    if (m_BackGround) m_BackGround->SetMute(value);
    frame::Util::SetInt(kMuteMusic, value ? 1 : 0);
}

void AudioManager::SetVolumeMusic(float value) {
    volumeMusic = value;
    if (m_BackGround) m_BackGround->SetVolume(value);
    frame::Util::SetFloat(kVolumeMusic, value);
}

void AudioManager::SetMuteAudio(bool value) {
    muteAudio = value;
    if (m_Effect) m_Effect->SetMute(value);
    frame::Util::SetInt(kMuteAudio, value ? 1 : 0);
}

void AudioManager::SetVolumeAudio(float value) {
    volumeAudio = value;
    if (m_Effect) m_Effect->SetVolume(value);
    frame::Util::SetFloat(kVolumeAudio, value);
}

// With nothing stored yet, both outputs start unmuted (0 is not above 0) and at full volume, 1.0.
void AudioManager::Init() {
    SetMuteMusic(frame::Util::GetInt(kMuteMusic, 0) > 0);
    SetMuteAudio(frame::Util::GetInt(kMuteAudio, 0) > 0);
    SetVolumeMusic(frame::Util::GetFloat(kVolumeMusic, 1.0f));
    if (m_BackGround) m_BackGround->SetVolume(volumeMusic);
    SetVolumeAudio(frame::Util::GetFloat(kVolumeAudio, 1.0f));
    if (m_Effect) m_Effect->SetVolume(volumeAudio);
}

void AudioManager::Reset() {
    StopBackGround();
    StopAudioEffect();
}

void AudioManager::Stop() { Reset(); }

// Dropping the clip matters beyond stopping: pause and resume both test it, so after a stop they
// do nothing until a new clip is played.
void AudioManager::StopSource(engine::AudioSource* source) {
    if (!source) return;
    source->SetLoop(false);
    source->clip.reset();
    source->Stop();
}

void AudioManager::StopBackGround() { StopSource(m_BackGround.get()); }
void AudioManager::StopAudioEffect() { StopSource(m_Effect.get()); }

void AudioManager::PauseBackGround() {
    if (m_BackGround && m_BackGround->clip) m_BackGround->Pause();
}
void AudioManager::PauseEffect() {
    if (m_Effect && m_Effect->clip) m_Effect->Pause();
}
void AudioManager::ResumeBackGround() {
    if (m_BackGround && m_BackGround->clip) m_BackGround->UnPause();
}
void AudioManager::ResumeEffect() {
    if (m_Effect && m_Effect->clip) m_Effect->UnPause();
}

void AudioManager::PlayBackGround(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    PlayByAudioClip(m_BackGround.get(), clip, loop);
}

// The clip and the loop flag are set before Play so that playback starts with them. A null source
// is ignored.
void AudioManager::PlayByAudioClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip,
                                   bool loop) {
    if (!source) return;
    source->clip = clip;
    source->SetLoop(loop);
    source->Play();
}

void AudioManager::PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& clip) {
    if (m_Effect) m_Effect->PlayOneShot(clip);
}

void AudioManager::PlaySoundEffect(const std::string& name) {
    // An odd switch value silences named sounds: 0 plays, 1 returns before the clip is even
    // loaded. The overload that takes a clip does not look at the switch.
    if (game::GameData::Instance().IsSound() % 2 == 1) return;
    PlaySoundEffect(engine::Resources::LoadAudioClip(kButtonSounds + name));
}

}  // namespace pages
