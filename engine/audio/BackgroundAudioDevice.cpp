#include "engine/audio/BackgroundAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "engine/audio/AudioMix.h"

namespace engine {

struct BackgroundAudioDevice::Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Finish finish;  // what the worker found; empty when it found nothing
};

namespace {

BackgroundAudioDevice::Finish RunOpen(const BackgroundAudioDevice::Open& open) noexcept {
    try {
        return open ? open() : BackgroundAudioDevice::Finish{};
    } catch (...) {
        return {};  // an open that fails loudly is a device that is not there
    }
}

}  // namespace

BackgroundAudioDevice::BackgroundAudioDevice(Open open, double closeWaitSeconds)
    : shared_(std::make_shared<Shared>()), closeWait_(std::clamp(closeWaitSeconds, 0.0, 10.0)) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr bool kThreads = false;
#else
    constexpr bool kThreads = true;
#endif
    if (kThreads) {
        try {
            // The worker holds the shared state itself, so it may finish after
            // this device is gone.
            worker_ = std::thread([shared = shared_, open = std::move(open)] {
                Finish finish = RunOpen(open);
                const std::lock_guard lock(shared->mutex);
                shared->finish = std::move(finish);
                shared->finished = true;
                shared->done.notify_all();
            });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: opened here instead, below.
        }
    }
    shared_->finish = RunOpen(open);
    shared_->finished = true;
}

BackgroundAudioDevice::~BackgroundAudioDevice() {
    if (WaitUntilSettled(closeWait_)) {
        // Closed here, on the thread that opened it for use.
        opened_.reset();
        return;
    }
    // Still opening: left to finish on its own. Whatever it opens then stays
    // open until the process ends, which is soon.
    if (worker_.joinable()) worker_.detach();
}

bool BackgroundAudioDevice::WaitUntilSettled(double seconds) {
    if (settled_) return true;
    Finish finish;
    {
        std::unique_lock lock(shared_->mutex);
        const auto wait = std::chrono::duration<double>(std::clamp(seconds, 0.0, 10.0));
        if (!shared_->done.wait_for(lock, wait, [this] { return shared_->finished; })) {
            return false;
        }
        finish = std::move(shared_->finish);
    }
    if (worker_.joinable()) worker_.join();
    settle(std::move(finish));
    return true;
}

void BackgroundAudioDevice::settle(Finish finish) {
    settled_ = true;
    std::unique_ptr<AudioDevice> device;
    if (finish) {
        try {
            device = finish();
        } catch (...) {
            device = nullptr;
        }
    }
    if (!device) {
        // No device: the stand-in goes on keeping time, silent.
        early_.clear();
        return;
    }
    device->SetMasterVolume(standIn_.MasterVolume());
    for (const AudioGroup g : {AudioGroup::Music, AudioGroup::Effects}) {
        device->SetGroupVolume(g, standIn_.GroupVolume(g));
        device->SetGroupMuted(g, standIn_.GroupMuted(g));
    }
    device->SetPaused(standIn_.Paused());
    for (auto it = inner_.begin(); it != inner_.end();) {
        const auto early = early_.find(it->first);
        const VoiceId before = it->second;
        VoiceId now = kNoVoice;
        if (early != early_.end() && standIn_.IsPlaying(before) &&
            (early->second.loop || standIn_.Position(before) < kLateStartSeconds)) {
            const Early& e = early->second;
            now = device->Play(e.clip, e.group, e.volume, e.loop);
        }
        standIn_.Stop(before);
        if (now == kNoVoice) {
            it = inner_.erase(it);
        } else {
            it->second = now;
            ++it;
        }
    }
    early_.clear();
    opened_ = std::move(device);
}

VoiceId BackgroundAudioDevice::Play(std::shared_ptr<const AudioClip> clip, AudioGroup group,
                                    float volume, bool loop) {
    if (!clip) return kNoVoice;
    const VoiceId inner = current().Play(clip, group, volume, loop);
    if (inner == kNoVoice) return kNoVoice;
    const VoiceId id = nextId_++;
    inner_.emplace(id, inner);
    if (!settled_) early_.emplace(id, Early{std::move(clip), group, volume, loop});
    return id;
}

void BackgroundAudioDevice::Stop(VoiceId voice) {
    const auto it = inner_.find(voice);
    if (it == inner_.end()) return;
    current().Stop(it->second);
    inner_.erase(it);
    early_.erase(voice);
}

bool BackgroundAudioDevice::IsPlaying(VoiceId voice) const {
    const auto it = inner_.find(voice);
    return it != inner_.end() && current().IsPlaying(it->second);
}

void BackgroundAudioDevice::SetVolume(VoiceId voice, float volume) {
    const auto it = inner_.find(voice);
    if (it == inner_.end()) return;
    current().SetVolume(it->second, volume);
    if (auto e = early_.find(voice); e != early_.end())
        e->second.volume = AudioMix::ClampVolume(volume);
}

void BackgroundAudioDevice::Update(double dtSeconds) {
    if (!settled_) WaitUntilSettled(0.0);
    current().Update(dtSeconds);
    forgetEnded();
}

void BackgroundAudioDevice::forgetEnded() {
    // Ended voices read as not playing either way; forgetting them keeps the
    // maps as small as what plays.
    for (auto it = inner_.begin(); it != inner_.end();) {
        if (current().IsPlaying(it->second)) {
            ++it;
        } else {
            early_.erase(it->first);
            it = inner_.erase(it);
        }
    }
}

}  // namespace engine
