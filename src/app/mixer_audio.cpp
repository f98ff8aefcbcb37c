/*
 * Decodes engine clips into SDL_mixer chunks and ties each source to the channel it plays on.
 * Chunk() stores the decoded chunk in the clip's backendHandle, Start() puts it on a channel and
 * shares its ownership through playing_, and Play() notes the channel in channels_, where
 * ChannelOf() finds it for later calls. One-shots are not entered in that map. Suspend() pauses
 * what is sounding and marks it in held_, so that it can be told from what the game paused itself.
 */
#include "app/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#include "engine/log.h"

namespace app {
namespace {

Mix_Chunk* Chunk(const engine::AudioClip& clip) {
    auto& c = const_cast<engine::AudioClip&>(clip);
    if (c.backendHandle.use_count() == 0) {  // decoded once; a failure is kept as an owned null
        SDL_RWops* rw = SDL_RWFromConstMem(c.bytes().data(), static_cast<int>(c.bytes().size()));
        // Closed here: SDL_mixer leaks the stream when it cannot decode it.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            engine::Log::Error("cannot decode the clip " + c.name() + ": " + Mix_GetError());
            // An empty handle has a use count of 0, but a null pointer with a deleter counts 1, so
            // later calls skip the decoding and return null.
            c.backendHandle = std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {});
            return nullptr;
        }
        c.backendHandle = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
    }
    return static_cast<Mix_Chunk*>(c.backendHandle.get());
}

// The clamp also keeps negative values from SDL_mixer, which takes them as a query: -0.2 gives 0,
// 0.5 gives 64 and 1.7 gives 128.
int Volume(float v) { return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(v, 0.0f, 1.0f))); }

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warning(std::string("no audio device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    // Lets go of the chunks held here while the mixer is still open, since their deleter calls
    // Mix_FreeChunk.
    playing_ = {};
    Mix_CloseAudio();
    Mix_Quit();
}

int MixerAudio::ChannelOf(const engine::AudioSource& s) const {
    auto it = channels_.find(&s);
    if (it == channels_.end()) return -1;
    // The channel may have been taken by another sound since this source's clip ended.
    Mix_Chunk* chunk = s.clip && s.clip->backendHandle ? static_cast<Mix_Chunk*>(s.clip->backendHandle.get()) : nullptr;
    return chunk && Mix_GetChunk(it->second) == chunk ? it->second : -1;
}

int MixerAudio::Start(const engine::AudioClip& clip, int loops) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0 || channel >= kChannels) return channel;
    // The channel's former clip is released only now that the new chunk has replaced it, so
    // freeing it cannot halt the new sound.
    playing_[static_cast<std::size_t>(channel)] = clip.backendHandle;
    held_[static_cast<std::size_t>(channel)] = suspended_;
    if (suspended_) Mix_Pause(channel);
    return channel;
}

void MixerAudio::Play(const engine::AudioSource& s) {
    // Keeps a restart from leaving the earlier sound running on another channel, and drops the map
    // entry in case the start fails.
    Stop(s);
    if (!s.clip) return;
    int channel = Start(*s.clip, s.loop ? -1 : 0);
    if (channel < 0) {
        if (!s.clip->backendHandle.get()) return;  // undecodable, already reported
        engine::Log::Warning("no free audio channel for " + s.clip->name());
        return;
    }
    Mix_Volume(channel, s.mute() ? 0 : Volume(s.volume()));
    channels_[&s] = channel;
}

void MixerAudio::PlayOneShot(const engine::AudioSource& s, const engine::AudioClip& clip, float volume) {
    int channel = Start(clip, 0);
    if (channel >= 0) Mix_Volume(channel, s.mute() ? 0 : Volume(volume * s.volume()));
}

void MixerAudio::Pause(const engine::AudioSource& s) {
    if (int c = ChannelOf(s); c >= 0) {
        Mix_Pause(c);
        held_[static_cast<std::size_t>(c)] = false;  // the game's own pause outlasts the suspension
    }
}

void MixerAudio::Resume(const engine::AudioSource& s) {
    int c = ChannelOf(s);
    if (c < 0) return;
    if (suspended_) held_[static_cast<std::size_t>(c)] = Mix_Paused(c) != 0;  // goes on with the rest
    else Mix_Resume(c);
}

void MixerAudio::Stop(const engine::AudioSource& s) {
    if (int c = ChannelOf(s); c >= 0) {
        Mix_HaltChannel(c);
        held_[static_cast<std::size_t>(c)] = false;
    }
    channels_.erase(&s);
}

void MixerAudio::Suspend(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (int c = 0; c < kChannels; ++c) {
        bool& held = held_[static_cast<std::size_t>(c)];
        // Channels the game paused are passed over, so they stay paused when the suspension ends.
        if (suspended && Mix_Playing(c) && !Mix_Paused(c)) {
            Mix_Pause(c);
            held = true;
        } else if (!suspended && held) {
            Mix_Resume(c);
            held = false;
        }
    }
}

void MixerAudio::Update(const engine::AudioSource& s) {
    int c = ChannelOf(s);
    if (c < 0) return;
    Mix_Volume(c, s.mute() ? 0 : Volume(s.volume()));
}

bool MixerAudio::IsPlaying(const engine::AudioSource& s) const {
    int c = ChannelOf(s);
    // Mix_Playing() also counts paused channels, so the pause is tested apart; a sound held by the
    // suspension still counts as playing.
    return c >= 0 && Mix_Playing(c) && (!Mix_Paused(c) || held_[static_cast<std::size_t>(c)]);
}

// channels_ is keyed by address, so the entry has to go before another source can be made at the
// same place.
void MixerAudio::Forget(const engine::AudioSource& s) { Stop(s); }

}  // namespace app
