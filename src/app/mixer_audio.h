#pragma once
// engine::AudioBackend on SDL2_mixer: each source plays on a channel of its own while it plays,
// one-shots take any free channel (so they overlap). A channel keeps the decoded clip it plays
// until it plays another: freeing a chunk halts it, and a one-shot's clip may go at once.
#include <array>
#include <map>
#include <memory>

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
    void Suspend(bool suspended) override;

private:
    MixerAudio() = default;
    int ChannelOf(const engine::AudioSource& source) const;
    // Plays the clip's decoded chunk on a free channel and keeps it there; -1 when none is free.
    int Start(const engine::AudioClip& clip, int loops);

    static constexpr int kChannels = 32;
    std::map<const engine::AudioSource*, int> channels_;
    std::array<std::shared_ptr<void>, kChannels> playing_;
    bool suspended_ = false;
    std::array<bool, kChannels> held_{};  // paused for the suspension, not by the game
};

}  // namespace app
