/*
 * Plays clips through SDL_mixer, which has one set of channels per process, so a single flag
 * guards against a second open. A clip is converted once to the format the device really opened
 * with, cached by address, and started on a channel that is not busy. Voice ids map to channels in
 * one table and channels record their voice in another, and both must change together. Sounds end
 * inside SDL_mixer without notice, so Update has to be called regularly to drop finished voices
 * and free cached clips nobody needs.
 */
#include "engine/audio/sdl/SdlMixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/audio/BackgroundAudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Starting size of the pool; FreeChannel doubles it when all are busy, 16, 32, 64, 128, 256, and
// stops there.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// Set by whichever open succeeds or is under way, and cleared by the destructor or by a background
// open that failed. It is a plain bool, so the worker's part of a background open leaves it alone.
bool deviceOpen = false;  // SDL_mixer's channels are process-wide

bool Refuse(std::string* whyNot, const std::string& why) {
    if (whyNot) *whyNot = "no sound: " + why;
    return false;
}

// Installed as ALSA's error handler; the signature has to match ALSA's own, variadic tail
// included.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its own lines to stderr when it cannot open a device (eight of
// them on a machine without a sound card); the one reason SDL passes on is
// said once, by the game. The library SDL opens is this same copy, kept open.
void QuietenAlsa() {
    // A function-local static, so the handler is installed once however many times a device is
    // opened. Without the library or the symbol it gives up quietly, and opening goes on as usual.
    static const bool quiet = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto* set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&IgnoreAlsaError) == 0;
    }();
    (void)quiet;
}

void WarnSilent(const std::string& why) {
    Log::Warning("no sound: " + why + "; the game plays on without it");
}

}  // namespace

// Each failure undoes just the steps already taken, in reverse, so a later call starts afresh. The
// flag is set last, once nothing more can fail in SDL, and from then on the device's destructor
// does the closing.
std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(const Options& options,
                                                               std::string* whyNot) {
    if (deviceOpen) {
        Refuse(whyNot, "a sound device is open already");
        return nullptr;
    }
    if (options.sampleRate < AudioClip::kMinSampleRate ||
        options.sampleRate > AudioClip::kMaxSampleRate || options.bufferFrames < 256 ||
        options.bufferFrames > 8192) {
        Refuse(whyNot, "sample rate " + std::to_string(options.sampleRate) + " or buffer " +
                           std::to_string(options.bufferFrames) + " out of range");
        return nullptr;
    }
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Refuse(whyNot, std::string("SDL audio: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(options.sampleRate, MIX_DEFAULT_FORMAT, 2, options.bufferFrames) != 0) {
        // The error text is copied before the shutdown calls below, which could replace it.
        Refuse(whyNot, std::string("SDL_mixer: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may not open with the rate or channel count asked for, so the real values are
    // read back; ChunkFor converts to these, and wrong ones would play at the wrong pitch or as
    // noise.
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        Refuse(whyNot, std::string("SDL_mixer: ") + Mix_GetError());
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    deviceOpen = true;
    return std::make_unique<SdlMixerAudioDevice>(Key{}, rate, format, channels);
}

std::unique_ptr<AudioDevice> SdlMixerAudioDevice::OpenOrSilent(const Options& options,
                                                               std::string* whyNot) {
    // A failure still fills whyNot, though the caller gets a working silent device and not null.
    if (auto device = Open(options, whyNot)) return device;
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<AudioDevice> SdlMixerAudioDevice::OpenInBackground(const Options& options) {
    if (deviceOpen || options.sampleRate < AudioClip::kMinSampleRate ||
        options.sampleRate > AudioClip::kMaxSampleRate || options.bufferFrames < 256 ||
        options.bufferFrames > 8192) {
        return std::make_unique<NullAudioDevice>();
    }
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnSilent(std::string("SDL audio: ") + SDL_GetError());
        return std::make_unique<NullAudioDevice>();
    }
    // Held from now, so no other device opens while this one is under way.
    deviceOpen = true;
    struct Spec {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
    };
    // Only SDL_mixer's open runs on the worker; the main thread does not
    // touch SDL's audio until the device has been taken up in Update.
    auto open = [options]() -> BackgroundAudioDevice::Finish {
        // Left empty means the open failed, and `why` then holds the reason.
        std::optional<Spec> spec;
        std::string why;  // SDL's errors are the worker thread's own
        if (Mix_OpenAudio(options.sampleRate, MIX_DEFAULT_FORMAT, 2, options.bufferFrames) == 0) {
            spec.emplace();
            if (Mix_QuerySpec(&spec->rate, &spec->format, &spec->channels) == 0) {
                why = Mix_GetError();
                Mix_CloseAudio();
                spec.reset();
            }
        } else {
            why = Mix_GetError();
        }
        // Captures by value, because the worker's locals are gone by the time this runs.
        return [spec, why]() -> std::unique_ptr<AudioDevice> {
            if (!spec) {
                WarnSilent(why);
                // SDL's audio stays started: stopping it waits out its
                // device-watching thread's nap (a tenth of a second), in the
                // middle of a frame, and a silent game needs nothing from it.
                deviceOpen = false;
                return nullptr;
            }
            return std::make_unique<SdlMixerAudioDevice>(Key{}, spec->rate, spec->format,
                                                         spec->channels);
        };
    };
    return std::make_unique<BackgroundAudioDevice>(std::move(open));
}

// Needs the mixer open already, and takes over closing it. channels_ is sized from what SDL_mixer
// really allocated, so index i here is mixer channel i.
SdlMixerAudioDevice::SdlMixerAudioDevice(Key, int rate, std::uint16_t format, int channels)
    : rate_(rate), format_(format), outChannels_(channels) {
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

// Halting comes first so that the mixer no longer reads the sample buffers when they are freed.
// The flag is cleared last, when another device can really be opened.
SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    Mix_HaltChannel(-1);
    converted_.clear();  // chunks go before the mixer they belong to
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// Returns the cached chunk, or converts the clip and caches it; null if SDL cannot convert it, it
// is too large, or no chunk can be made. The pointer stays good until Update erases the entry.
Mix_Chunk* SdlMixerAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = converted_.find(clip.get()); it != converted_.end()) {
        return it->second.chunk.get();
    }
    const bool isFloat = clip->SampleFormat() == AudioClip::Format::Float32;
    const std::size_t sourceBytes =
        isFloat ? clip->FloatSamples().size_bytes() : clip->Int16Samples().size_bytes();
    SDL_AudioCVT cvt;
    const int build = SDL_BuildAudioCVT(&cvt, isFloat ? AUDIO_F32SYS : AUDIO_S16SYS,
                                        static_cast<Uint8>(clip->Channels()), clip->SampleRate(),
                                        format_, static_cast<Uint8>(outChannels_), rate_);
    // SDL converts in place and needs len_mult times the source size, with lengths held in int.
    // With a len_mult of 4, the limit is 2147483647 / 4 = 536870911 source bytes.
    if (build < 0 || sourceBytes > static_cast<std::size_t>(INT_MAX / std::max(1, cvt.len_mult))) {
        return nullptr;
    }
    // The entry's own reference to the clip keeps its address from being reused by another clip,
    // which would otherwise find the wrong sound under that key.
    Converted entry{clip,
                    std::vector<std::uint8_t>(sourceBytes * static_cast<std::size_t>(cvt.len_mult)),
                    nullptr};
    std::memcpy(entry.bytes.data(),
                isFloat ? static_cast<const void*>(clip->FloatSamples().data())
                        : static_cast<const void*>(clip->Int16Samples().data()),
                sourceBytes);
    std::size_t length = sourceBytes;
    // 1 means a conversion is needed, 0 that the clip already matches and its bytes go out as
    // copied. For example, 1000 mono float frames are 4000 bytes and become 4000 bytes of 16-bit
    // stereo at the same rate.
    if (build == 1) {
        cvt.buf = entry.bytes.data();
        cvt.len = static_cast<int>(sourceBytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        length = static_cast<std::size_t>(cvt.len_cvt);
    }
    entry.bytes.resize(length);  // shrinking: the buffer stays where it is
    // The chunk points into entry.bytes and does not copy it, so that buffer must not reallocate
    // while the chunk lives. Moving the entry into the map is fine, since a moved vector keeps its
    // heap block.
    entry.chunk.reset(Mix_QuickLoad_RAW(entry.bytes.data(), static_cast<Uint32>(length)));
    if (!entry.chunk) return nullptr;
    Mix_Chunk* chunk = entry.chunk.get();
    converted_.emplace(clip.get(), std::move(entry));
    return chunk;
}

// Paused channels count as busy, so a paused sound is not overwritten. With 16 busy channels the
// pool grows to 32 and channel 16 is returned; -1 means the limit is reached or nothing could be
// added.
int SdlMixerAudioDevice::FreeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    }
    if (channels_.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
    const int first = static_cast<int>(channels_.size());
    const int grown = Mix_AllocateChannels(std::min(kMaxChannels, first * 2));
    channels_.resize(static_cast<std::size_t>(grown));
    return grown > first ? first : -1;
}

// Gives -1 for ids never issued, stopped, or already cleared after finishing, which makes calls on
// old voices harmless.
int SdlMixerAudioDevice::ChannelOf(VoiceId voice) const {
    const auto it = voiceChannels_.find(voice);
    if (it == voiceChannels_.end()) return -1;
    assert(channels_[static_cast<std::size_t>(it->second)].voice == voice);
    return it->second;
}

void SdlMixerAudioDevice::ApplyVolume(int channel) const {
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    const float gain = mix_.Gain(c.group, c.volume);
    // SDL_mixer takes whole steps from 0 to MIX_MAX_VOLUME (128), so a gain of 0.9 gives 115.2 and
    // is set as 115.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

void SdlMixerAudioDevice::ApplyAllVolumes() const {
    for (const auto& [voice, channel] : voiceChannels_) ApplyVolume(channel);
}

VoiceId SdlMixerAudioDevice::Play(std::shared_ptr<const AudioClip> clip, AudioGroup group,
                                  float volume, bool loop) {
    if (!clip) return kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return kNoVoice;
    const int channel = FreeChannel();
    if (channel < 0) return kNoVoice;

    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // The channel's last sound may have ended since the latest Update, leaving its id mapped here.
    // Without this erase, Stop on that old id would cut off the new sound.
    if (c.voice != kNoVoice) voiceChannels_.erase(c.voice);
    const VoiceId id = nextId_++;
    c = Channel{id, group, AudioMix::ClampVolume(volume), clip.get()};
    voiceChannels_[id] = channel;
    // Silent until paused, so a voice started in the background is not heard
    // for the few ms before Mix_Pause reaches it.
    Mix_Volume(channel, 0);
    // SDL_mixer's loop count is the number of repeats: -1 repeats for ever, 0 plays once. On
    // failure both tables are put back, so no id is left pointing at an idle channel.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        voiceChannels_.erase(id);
        c = Channel{};
        return kNoVoice;
    }
    // Mix_Pause(-1) in SetPaused reaches just the channels playing at that moment, so a voice
    // started during a pause needs its own.
    if (paused_) Mix_Pause(channel);
    ApplyVolume(channel);
    return id;
}

void SdlMixerAudioDevice::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    voiceChannels_.erase(voice);
    // Clearing the slot also drops its clip pointer, so the next Update can release the converted
    // copy.
    channels_[static_cast<std::size_t>(channel)] = Channel{};
}

bool SdlMixerAudioDevice::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    // Paused channels count as playing, which is what a source expects.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    // The voice's own volume is stored apart from the mix, so later master, group or mute changes
    // can work out the gain afresh.
    channels_[static_cast<std::size_t>(channel)].volume = AudioMix::ClampVolume(volume);
    ApplyVolume(channel);
}

void SdlMixerAudioDevice::SetMasterVolume(float volume) {
    mix_.SetMaster(volume);
    ApplyAllVolumes();
}

void SdlMixerAudioDevice::SetGroupVolume(AudioGroup group, float volume) {
    mix_.SetGroup(group, volume);
    ApplyAllVolumes();
}

void SdlMixerAudioDevice::SetGroupMuted(AudioGroup group, bool muted) {
    mix_.SetMuted(group, muted);
    ApplyAllVolumes();
}

void SdlMixerAudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

// Finished channels are cleared before the cache is swept, as the sweep treats any clip still
// named by a channel as playing.
void SdlMixerAudioDevice::Update(double /*dtSeconds*/) {
    // SDL_mixer keeps its own time; here only the bookkeeping catches up.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.voice != kNoVoice && !Mix_Playing(static_cast<int>(i))) {
            voiceChannels_.erase(c.voice);
            c = Channel{};
        }
    }
    for (auto it = converted_.begin(); it != converted_.end();) {
        // The cache itself holds one reference, so a count above 1 means someone else still has
        // the clip and may play it again. A clip nobody holds stays while it sounds, since its
        // chunk's bytes are being read.
        const bool held = it->second.clip.use_count() > 1;
        bool playing = false;
        for (const Channel& c : channels_) playing = playing || c.clip == it->first;
        it = held || playing ? std::next(it) : converted_.erase(it);
    }
}

}  // namespace engine
