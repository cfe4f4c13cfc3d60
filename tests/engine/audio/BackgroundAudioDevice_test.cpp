/*
 * Drives a BackgroundAudioDevice through the time before, during and after its real device opens.
 * The tests hand it a callable that works in two stages: the outer call may block, and the
 * callable it returns makes the device. A Gate's promise holds the first stage back until the test
 * releases it, so calls made before that are known to come ahead of the opening. Once
 * WaitUntilSettled returns true, the tests compare what the wrapper reports with the
 * NullAudioDevice behind it, or check that voices still run out on time when there is none.
 */
#include "engine/audio/BackgroundAudioDevice.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/audio/NullAudioDevice.h"

namespace engine {
namespace {

// The samples are all zero, since only the length counts here: Clip(0.05) is 400 samples at 8000
// Hz.
std::shared_ptr<const AudioClip> Clip(double seconds) {
    return AudioClip::FromFloat(
        "clip", std::vector<float>(static_cast<std::size_t>(seconds * 8000)), 8000, 1);
}

// An open the test lets finish when it likes; the device it makes is a
// NullAudioDevice the test can look into.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened{open.get_future().share()};
    NullAudioDevice* made = nullptr;  // valid while the background device lives

    // The callables keep a pointer to this Gate, so a Gate must outlive the device that uses its
    // opener; the tests declare it first for that reason.
    BackgroundAudioDevice::Open Opener(bool found = true) {
        return [this, opened = opened, found]() -> BackgroundAudioDevice::Finish {
            opened.wait();
            // "Nothing found" is a finish that returns a null device, not an empty finish.
            if (!found) return [] { return std::unique_ptr<AudioDevice>(); };
            return [this]() -> std::unique_ptr<AudioDevice> {
                auto device = std::make_unique<NullAudioDevice>();
                // The plain pointer is taken before ownership leaves with the return.
                made = device.get();
                return device;
            };
        };
    }
};

TEST(BackgroundAudioDevice, WhatWasStartedBeforeTheDeviceCameGoesOnOnIt) {
    Gate gate;
    BackgroundAudioDevice device(gate.Opener());
    const VoiceId music = device.Play(Clip(1.0), AudioGroup::Music, 0.4f, true);
    const VoiceId old = device.Play(Clip(1.0), AudioGroup::Effects, 1.0f, false);
    // Ages only the first two voices. After the further 0.1 s below, `old` is 0.6 s into its clip,
    // `fresh` 0.1 s, and `ended` has outlived its 0.05 s.
    device.Update(0.5);
    const VoiceId fresh = device.Play(Clip(1.0), AudioGroup::Effects, 0.7f, false);
    const VoiceId ended = device.Play(Clip(0.05), AudioGroup::Effects, 1.0f, false);
    device.Update(0.1);
    device.SetMasterVolume(0.5f);
    device.SetGroupMuted(AudioGroup::Effects, true);
    device.SetGroupVolume(AudioGroup::Music, 0.25f);
    device.SetPaused(true);
    EXPECT_FALSE(device.settled());
    for (const VoiceId v : {music, old, fresh}) EXPECT_TRUE(device.IsPlaying(v));
    EXPECT_FALSE(device.IsPlaying(ended));

    gate.open.set_value();
    // gate.made stays null until the finish has run, so the wait has to come before it is read.
    ASSERT_TRUE(device.WaitUntilSettled(10.0));
    ASSERT_NE(gate.made, nullptr);
    EXPECT_EQ(device.opened(), gate.made);
    NullAudioDevice& real = *gate.made;
    // The loop and the one-shot begun just before carry over; the one begun
    // half a second earlier would be heard late, and is dropped.
    EXPECT_TRUE(device.IsPlaying(music));
    EXPECT_TRUE(device.IsPlaying(fresh));
    EXPECT_FALSE(device.IsPlaying(old));
    EXPECT_EQ(real.PlayingCount(), 2u);
    EXPECT_FLOAT_EQ(real.MasterVolume(), 0.5f);
    EXPECT_TRUE(real.GroupMuted(AudioGroup::Effects));
    EXPECT_FALSE(real.GroupMuted(AudioGroup::Music));
    EXPECT_FLOAT_EQ(real.GroupVolume(AudioGroup::Music), 0.25f);
    EXPECT_TRUE(real.Paused());
    EXPECT_TRUE(device.Paused());

    // From now on everything is the opened device's, under ids never used before.
    device.SetPaused(false);
    device.Stop(music);
    EXPECT_FALSE(device.IsPlaying(music));
    EXPECT_EQ(real.PlayingCount(), 1u);
    const VoiceId later = device.Play(Clip(0.2), AudioGroup::Effects, 1.0f, false);
    // Ids of voices that were dropped or had ended count as used too, so a stale holder cannot hit
    // the new sound.
    for (const VoiceId v : {music, old, fresh, ended}) EXPECT_NE(later, v);
    EXPECT_TRUE(device.IsPlaying(later));
    device.Update(0.3);
    EXPECT_FALSE(device.IsPlaying(later));
}

TEST(BackgroundAudioDevice, WithoutADeviceVoicesKeepTimeInSilence) {
    struct Case {
        const char* name;
        BackgroundAudioDevice::Open open;
    };
    Gate gate;
    // Released in advance, so that the "nothing found" case does not block in its open.
    gate.open.set_value();
    const Case cases[] = {
        {"nothing found", gate.Opener(/*found=*/false)},
        {"the open throws",
         []() -> BackgroundAudioDevice::Finish { throw std::runtime_error("x"); }},
        {"the finish throws",
         [] { return []() -> std::unique_ptr<AudioDevice> { throw std::runtime_error("y"); }; }},
        {"no open at all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundAudioDevice device(c.open);
        const VoiceId v = device.Play(Clip(0.3), AudioGroup::Effects, 1.0f, false);
        ASSERT_TRUE(device.WaitUntilSettled(10.0));
        EXPECT_EQ(device.opened(), nullptr);
        // The 0.3 s voice began before the device settled; it must survive 0.2 s of updates and be
        // over at 0.4 s.
        device.Update(0.2);
        EXPECT_TRUE(device.IsPlaying(v));
        device.Update(0.2);
        EXPECT_FALSE(device.IsPlaying(v));
        EXPECT_EQ(device.Play(nullptr, AudioGroup::Effects, 1.0f, false), kNoVoice);
    }
}

TEST(BackgroundAudioDevice, AnOpenThatNeverReturnsHoldsUpNeitherFramesNorTheExit) {
    // Shared, so the worker left behind still finds it after the test's scope.
    auto gate = std::make_shared<Gate>();
    {
        // The callable captures its own copy of the shared future, which keeps the promise's state
        // alive for as long as the wait lasts.
        BackgroundAudioDevice device(
            [opened = gate->opened]() -> BackgroundAudioDevice::Finish {
                opened.wait();
                return {};
            },
            /*closeWaitSeconds=*/0.01);
        const VoiceId v = device.Play(Clip(1.0), AudioGroup::Music, 1.0f, true);
        for (int frame = 0; frame < 10; ++frame) device.Update(1.0 / 60.0);
        EXPECT_FALSE(device.settled());
        EXPECT_FALSE(device.WaitUntilSettled(0.01));
        EXPECT_TRUE(device.IsPlaying(v));
    }  // must return although the open is still under way
    // Lets the open that is still waiting return, so its thread does not stay blocked for the rest
    // of the run.
    gate->open.set_value();
}

}  // namespace
}  // namespace engine
