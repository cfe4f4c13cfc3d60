/*
 * Plays clips through OpenAL from two pools: buffers_ holds one 16-bit upload per clip, and
 * voices_ holds sources that are reused once they fall idle. Play finds or makes the buffer, takes
 * an idle source and stamps its slot with a fresh id, by which later calls find the voice again. A
 * voice's gain combines its own volume with mix_ and is pushed to the source whenever either
 * changes. Update needs to be called regularly, as it retires voices that ran to their end and
 * drops clips out of use.
 */
#include "engine/audio/web/OpenAlAudioDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/NullAudioDevice.h"

namespace engine {

namespace {

// With this many sources busy, Play returns kNoVoice; no running voice is cut off to make room.
constexpr std::size_t kMaxVoices = 128;

// Non-finite samples become silence before the clamp, since std::clamp lets NaN through and
// rounding NaN has no defined result. The scale is symmetric: 1.0 gives 32767, -1.0 gives -32767,
// and 0.5 gives 16383.5, rounded to 16384.
std::int16_t toInt16(float sample) {
    const float clamped = std::clamp(std::isfinite(sample) ? sample : 0.0f, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string* whyNot) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (whyNot) *whyNot = "no sound: this browser offers no Web Audio";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may exist and still fail to become current, so it is destroyed here, before
        // the device it belongs to is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (whyNot) *whyNot = "no sound: cannot start an OpenAL context";
        return nullptr;
    }
    return std::make_unique<OpenAlAudioDevice>(Key{}, device, context);
}

std::unique_ptr<AudioDevice> OpenAlAudioDevice::OpenOrSilent(std::string* whyNot) {
    if (auto device = Open(whyNot)) return device;
    return std::make_unique<NullAudioDevice>();
}

OpenAlAudioDevice::OpenAlAudioDevice(Key, ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // Sources go before buffers because OpenAL refuses to delete a buffer that is still attached
    // to a source. Both need the context to be current, so it is released only afterwards.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Returns 0 when the clip cannot be uploaded, and Play turns that into kNoVoice. The map is keyed
// by the clip's address; the shared_ptr stored in the entry keeps the clip alive, so no other clip
// can take that address meanwhile.
ALuint OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.name;
    const int channels = clip->Channels();
    if (channels != 1 && channels != 2) return 0;
    // Declared outside the branch because samples may point into it until alBufferData has copied
    // the data.
    std::vector<std::int16_t> converted;
    std::span<const std::int16_t> samples = clip->Int16Samples();
    if (clip->SampleFormat() == AudioClip::Format::Float32) {
        const std::span<const float> floats = clip->FloatSamples();
        converted.resize(floats.size());
        std::transform(floats.begin(), floats.end(), converted.begin(), toInt16);
        samples = converted;
    }
    // ALsizei is a signed int, so a larger byte count would not survive the cast below.
    if (samples.size_bytes() > static_cast<std::size_t>(INT_MAX)) return 0;
    ALuint name = 0;
    // Reading the error also clears it, so the check after the next call cannot pick up an older
    // failure.
    alGetError();
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size_bytes()), clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, name});
    return name;
}

// A paused source counts as busy; otherwise FreeVoice would hand it out and Update would retire it
// during a pause.
bool OpenAlAudioDevice::SourceBusy(ALuint source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Reuses the first idle source and makes a new one only when all are busy. A reused slot may still
// carry the id of a finished voice until Play overwrites it. The pointer holds only until voices_
// next grows.
OpenAlAudioDevice::Voice* OpenAlAudioDevice::FreeVoice() {
    for (Voice& v : voices_) {
        if (!SourceBusy(v.source)) return &v;
    }
    if (voices_.size() >= kMaxVoices) return nullptr;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // Flat sound: no distance falloff, no panning from a listener position.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    voices_.push_back(Voice{source});
    return &voices_.back();
}

const OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceId voice) const {
    // Idle slots carry kNoVoice as their id, so without this check the search would match one of
    // them.
    if (voice == kNoVoice) return nullptr;
    for (const Voice& v : voices_) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

void OpenAlAudioDevice::ApplyVolume(const Voice& voice) const {
    alSourcef(voice.source, AL_GAIN, mix_.Gain(voice.group, voice.volume));
}

void OpenAlAudioDevice::ApplyAllVolumes() const {
    for (const Voice& v : voices_) {
        if (v.id != kNoVoice) ApplyVolume(v);
    }
}

VoiceId OpenAlAudioDevice::Play(std::shared_ptr<const AudioClip> clip, AudioGroup group,
                                float volume, bool loop) {
    if (!clip) return kNoVoice;
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return kNoVoice;
    Voice* v = FreeVoice();
    if (!v) return kNoVoice;
    *v = Voice{v->source, nextId_++, group, AudioMix::ClampVolume(volume), clip.get()};
    // OpenAL accepts a new buffer only on a source that is neither playing nor paused.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplyVolume(*v);
    alGetError();
    alSourcePlay(v->source);
    if (alGetError() != AL_NO_ERROR) {
        *v = Voice{v->source};
        return kNoVoice;
    }
    // Started first and then paused, so that the source is in AL_PAUSED, the state
    // SetPaused(false) resumes. One never started would count as idle and be given away.
    if (paused_) alSourcePause(v->source);
    return v->id;
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
    if (const Voice* found = Find(voice)) {
        // Find returns a const pointer, so its offset in voices_ is used to reach the same slot
        // for writing.
        Voice& v = voices_[static_cast<std::size_t>(found - voices_.data())];
        alSourceStop(v.source);
        v = Voice{v.source};
    }
}

bool OpenAlAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    // Paused sources count as playing, which is what a source expects.
    return v && SourceBusy(v->source);
}

void OpenAlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (const Voice* found = Find(voice)) {
        Voice& v = voices_[static_cast<std::size_t>(found - voices_.data())];
        v.volume = AudioMix::ClampVolume(volume);
        ApplyVolume(v);
    }
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    mix_.SetMaster(volume);
    ApplyAllVolumes();
}

void OpenAlAudioDevice::SetGroupVolume(AudioGroup group, float volume) {
    mix_.SetGroup(group, volume);
    ApplyAllVolumes();
}

void OpenAlAudioDevice::SetGroupMuted(AudioGroup group, bool muted) {
    mix_.SetMuted(group, muted);
    ApplyAllVolumes();
}

void OpenAlAudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (const Voice& v : voices_) {
        if (v.id == kNoVoice) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Only playing sources are paused and only paused ones resumed. Calling alSourcePlay on a
        // voice that has already finished would start it over.
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
}

void OpenAlAudioDevice::Update(double /*dtSeconds*/) {
    // Web Audio keeps its own time; here only the bookkeeping catches up.
    for (Voice& v : voices_) {
        // Retiring finished voices before the buffer sweep clears their clip pointers, so a clip
        // whose last voice just ended can go in this same call.
        if (v.id != kNoVoice && !SourceBusy(v.source)) {
            alSourcei(v.source, AL_BUFFER, 0);
            v = Voice{v.source};
        }
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // The map's own reference makes the count 1, so 2 or more means someone outside still
        // holds the clip. Voices keep a bare pointer that does not count, hence the separate check
        // for playing.
        const bool held = it->second.clip.use_count() > 1;
        const bool playing = std::any_of(voices_.begin(), voices_.end(),
                                         [&](const Voice& v) { return v.clip == it->first; });
        if (held || playing) {
            ++it;
        } else {
            alDeleteBuffers(1, &it->second.name);
            it = buffers_.erase(it);
        }
    }
}

}  // namespace engine
