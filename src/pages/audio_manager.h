#pragma once
// The game's sound output: one source for music, one for effects, each with a mute flag and a
// volume kept in the stored settings.
#include <memory>
#include <string>

#include "engine/audio.h"
#include "frame/singleton.h"

namespace pages {

class AudioManager : public frame::Singleton<AudioManager> {
public:
    void Awake() override;

    bool MuteMusic() const { return muteMusic; }
    void SetMuteMusic(bool value);
    float VolumeMusic() const { return volumeMusic; }
    void SetVolumeMusic(float value);
    bool MuteAudio() const { return muteAudio; }
    void SetMuteAudio(bool value);
    float VolumeAudio() const { return volumeAudio; }
    void SetVolumeAudio(float value);
    engine::AudioSource* BackGround() const { return m_BackGround.get(); }
    engine::AudioSource* Effect() const { return m_Effect.get(); }

    // Reads the four stored settings, which also writes them back.
    void Init();
    void Reset();
    void Stop();
    void StopBackGround();
    void StopAudioEffect();
    void PauseBackGround();
    void PauseEffect();
    void ResumeBackGround();
    void ResumeEffect();
    void PlayBackGround(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    // Once, over whatever the effect source is playing.
    void PlaySoundEffect(const std::shared_ptr<engine::AudioClip>& clip);
    // A button sound from the built-in resources, unless the player's sound switch is off.
    void PlaySoundEffect(const std::string& name);

private:
    static void PlayByAudioClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    static void StopSource(engine::AudioSource* source);

    bool muteMusic = false;
    float volumeMusic = 0.0f;
    bool muteAudio = false;
    float volumeAudio = 0.0f;
    engine::Ref<engine::AudioSource> m_BackGround;
    engine::Ref<engine::AudioSource> m_Effect;
    engine::Ref<engine::GameObject> audio;
};

}  // namespace pages
