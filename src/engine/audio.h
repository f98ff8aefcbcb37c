#pragma once
// Audio clips and sources. Sound goes through an AudioBackend: SDL2_mixer in the window, the
// silent recorder headless (it still records what played, for tests and the control channel).
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class AudioClip {
public:
    static std::shared_ptr<AudioClip> FromFile(const std::string& file, std::string name);
    static std::shared_ptr<AudioClip> FromBytes(std::vector<unsigned char> bytes, std::string name);

    const std::string& name() const { return name_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    float length() const { return length_; }  // seconds; 0 when the format gives no length
    std::shared_ptr<void> backendHandle;      // decoded form, owned by the back end

private:
    std::string name_;
    std::vector<unsigned char> bytes_;
    float length_ = 0.0f;
};

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A source plays one clip at a time on its own voice; one-shots overlap on free voices.
    virtual void Play(const AudioSource& source) = 0;
    virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void Resume(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Update(const AudioSource& source) = 0;  // volume, mute or loop changed
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    virtual void Forget(const AudioSource& source) = 0;   // the source is going away
    // While the app is away (its window hidden, minimised or unfocused) nothing is heard: what
    // plays holds where it is and goes on from there when the app is back; sounds started
    // meanwhile wait too. Silent back ends have nothing to hold.
    virtual void Suspend(bool suspended) { (void)suspended; }

    static AudioBackend& Current();
    static void Set(std::unique_ptr<AudioBackend> backend);  // empty restores the silent one
};

// What the silent back end heard, in order (the latest SilentAudio::kHistory sounds).
struct PlayedSound {
    std::string clip;
    bool oneShot;
    float volume;
    bool loop;
};

class SilentAudio : public AudioBackend {
public:
    void Play(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void Pause(const AudioSource& source) override;
    void Resume(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void Update(const AudioSource&) override {}
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;

    // A game that runs for hours plays sounds without end: only the latest are kept.
    static constexpr std::size_t kHistory = 256;
    const std::deque<PlayedSound>& played() const { return played_; }
    std::size_t playedTotal() const { return playedTotal_; }  // every sound since the start
    void ClearPlayed() { played_.clear(); }

private:
    struct Voice {
        const AudioSource* source;
        double endsAt;  // unscaled time; < 0 for a loop
        bool paused;
        double pausedLeft;
    };
    void Heard(PlayedSound sound);

    std::vector<Voice> voices_;
    std::deque<PlayedSound> played_;
    std::size_t playedTotal_ = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);
    void SetLoop(bool l);

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;

    void ReadFields(const Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    float volume_ = 1.0f;
    bool mute_ = false;
};

}  // namespace engine
