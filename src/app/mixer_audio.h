#pragma once
// engine::AudioBackend on SDL2_mixer: each source plays on a channel of its own while it plays,
// one-shots take any free channel (so they overlap).
#include <map>

#include "engine/audio.h"

namespace app {

class MixerAudio : public engine::AudioBackend {
public:
    // Null (and a warning) when no audio device can be opened.
    static std::unique_ptr<MixerAudio> Open();
    ~MixerAudio() override;

    void Play(const engine::AudioSource& source) override;
    void PlayOneShot(const engine::AudioSource& source, const engine::AudioClip& clip, float volume) override;
    void Pause(const engine::AudioSource& source) override;
    void Resume(const engine::AudioSource& source) override;
    void Stop(const engine::AudioSource& source) override;
    void Update(const engine::AudioSource& source) override;
    bool IsPlaying(const engine::AudioSource& source) const override;
    void Forget(const engine::AudioSource& source) override;

private:
    MixerAudio() = default;
    int ChannelOf(const engine::AudioSource& source) const;
    std::map<const engine::AudioSource*, int> channels_;
};

}  // namespace app
