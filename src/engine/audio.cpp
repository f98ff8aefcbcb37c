/*
 * Passes the requests of audio sources to the one current back end, and implements the silent back
 * end, which plays nothing but tracks by the clock what would be heard. A clip's length is worked
 * out from its WAV header when it is created, and the silent back end derives from it when a voice
 * ends. Voices refer to their source by address, so a source has itself forgotten when it is
 * destroyed.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Backend() {
    // The process's sound device, opened once by the front end before any world.
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudio>();
    return backend;
}

// Least significant byte first: 44 AC 00 00 (hex) gives 44100. The top byte is widened before the
// shift because it would not fit a signed int.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Length of a PCM WAV file in seconds, 0 when it is not one.
float WavLength(const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return 0;
    std::uint32_t byteRate = 0;
    // Chunk sizes are the file's word: 64-bit steps cannot wrap, and a step past the end stops.
    for (std::uint64_t at = 12; at + 8 <= b.size();) {
        std::uint32_t size = Le32(&b[at + 4]);
        // The byte rate sits 8 bytes into the chunk's body, 16 from the chunk's start, hence the
        // check for 20 bytes.
        if (!std::memcmp(&b[at], "fmt ", 4) && at + 20 <= b.size() && size >= 16) byteRate = Le32(&b[at + 16]);
        if (!std::memcmp(&b[at], "data", 4)) {
            // A data chunk cut short counts only the bytes present. With 176400 bytes at 88200 per
            // second the length is 2 seconds; without an earlier "fmt " chunk it is 0.
            std::uint64_t avail = std::min<std::uint64_t>(size, b.size() - at - 8);
            return byteRate ? static_cast<float>(avail) / byteRate : 0;
        }
        // Chunks are padded to an even size: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + std::uint64_t{size} + (size & 1);
    }
    return 0;
}

double Now() { return World::Exists() ? Time::unscaledTime() : 0.0; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::vector<unsigned char> bytes, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    // Measured before the bytes are moved away.
    clip->length_ = WavLength(bytes);
    clip->bytes_ = std::move(bytes);
    clip->name_ = std::move(name);
    return clip;
}

AudioBackend& AudioBackend::Current() { return *Backend(); }
void AudioBackend::Set(std::unique_ptr<AudioBackend> backend) {
    Backend() = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

// ---- SilentAudio ----

void SilentAudio::Heard(PlayedSound sound) {
    if (played_.size() == kHistory) played_.pop_front();
    played_.push_back(std::move(sound));
    ++playedTotal_;
}

void SilentAudio::Play(const AudioSource& s) {
    // Dropping the old voice first keeps one voice per source; without a clip, Play therefore just
    // ends what was playing.
    Forget(s);
    if (!s.clip) return;
    Heard({s.clip->name(), false, s.volume(), s.loop});
    // A 2.5 second clip started at 10 ends at 12.5. A clip of unknown length has length 0 and
    // counts as finished at once.
    voices_.push_back({&s, s.loop ? -1.0 : Now() + s.clip->length(), false, 0});
}

void SilentAudio::PlayOneShot(const AudioSource& s, const AudioClip& clip, float volume) {
    // One-shots are recorded but get no voice, so Pause, Stop and IsPlaying do not see them.
    Heard({clip.name(), true, volume * s.volume(), false});
}

void SilentAudio::Pause(const AudioSource& s) {
    for (auto& v : voices_)
        if (v.source == &s && !v.paused) {
            v.paused = true;
            // Stores the time left, not the end: a voice due at 12.5 and paused at 11 keeps 1.5,
            // and resuming at 20 makes it end at 21.5.
            v.pausedLeft = v.endsAt < 0 ? -1 : v.endsAt - Now();
        }
}

void SilentAudio::Resume(const AudioSource& s) {
    for (auto& v : voices_)
        if (v.source == &s && v.paused) {
            v.paused = false;
            v.endsAt = v.pausedLeft < 0 ? -1 : Now() + v.pausedLeft;
        }
}

void SilentAudio::Stop(const AudioSource& s) { Forget(s); }

// Nothing removes a voice when its time is up; it is told apart here by comparing its end with the
// clock.
bool SilentAudio::IsPlaying(const AudioSource& s) const {
    for (auto& v : voices_)
        if (v.source == &s && !v.paused && (v.endsAt < 0 || Now() < v.endsAt)) return true;
    return false;
}

void SilentAudio::Forget(const AudioSource& s) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &s; });
}

// ---- AudioSource ----

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    AudioBackend::Current().Update(*this);
}
void AudioSource::SetMute(bool m) {
    mute_ = m;
    AudioBackend::Current().Update(*this);
}
void AudioSource::SetLoop(bool l) {
    loop = l;
    AudioBackend::Current().Update(*this);
}

void AudioSource::Play() { AudioBackend::Current().Play(*this); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (c) AudioBackend::Current().PlayOneShot(*this, *c, volumeScale);
}

void AudioSource::Pause() { AudioBackend::Current().Pause(*this); }
void AudioSource::UnPause() { AudioBackend::Current().Resume(*this); }
void AudioSource::Stop() { AudioBackend::Current().Stop(*this); }
bool AudioSource::isPlaying() const { return AudioBackend::Current().IsPlaying(*this); }

// Values go straight into the members, without an Update to the back end. An empty clip path
// leaves the present clip in place.
void AudioSource::ReadFields(const Fields& f) {
    std::string clipPath;
    f.Get("clip", clipPath);
    if (!clipPath.empty()) clip = Resources::LoadAudioClip(clipPath);
    f.Get("loop", loop);
    f.Get("playOnAwake", playOnAwake);
    f.Get("mute", mute_);
    f.Get("volume", volume_);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

// The back end may hold this object's address, which must not outlive it.
void AudioSource::OnDestroy() { AudioBackend::Current().Forget(*this); }

}  // namespace engine
