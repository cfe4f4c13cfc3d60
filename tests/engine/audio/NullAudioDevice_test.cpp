#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// A clip of exactly `seconds` at 1 kHz-ish resolution.
std::shared_ptr<const AudioClip> ClipOf(double seconds) {
    const int rate = 8000;
    return AudioClip::FromFloat(
        "test", std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.1f), rate, 1);
}

// Runs the device at a 60 Hz frame clock.
void RunFrames(NullAudioDevice& device, int frames) {
    for (int i = 0; i < frames; ++i) device.Update(1.0 / 60.0);
}

TEST(NullAudioDevice, OneShotPlaysFromTheStartAndStopsAfterItsLength) {
    NullAudioDevice device;
    const VoiceId voice = device.Play(ClipOf(0.5), AudioGroup::Effects, 1.0f, false);
    ASSERT_NE(voice, kNoVoice);
    // Playing at once, before any frame has passed.
    EXPECT_TRUE(device.IsPlaying(voice));
    RunFrames(device, 29);  // 0.483 s
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_NEAR(device.Position(voice), 29.0 / 60.0, 1e-9);
    RunFrames(device, 1);  // 0.5 s
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.PlayingCount(), 0u);
}

TEST(NullAudioDevice, LoopNeverEndsAndWrapsItsPosition) {
    NullAudioDevice device;
    const VoiceId voice = device.Play(ClipOf(0.25), AudioGroup::Music, 1.0f, true);
    RunFrames(device, 600);  // ten seconds, forty times the clip
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_GE(device.Position(voice), 0.0);
    EXPECT_LT(device.Position(voice), 0.25);
    // One long frame spanning several laps still leaves it playing.
    device.Update(3.1);
    EXPECT_TRUE(device.IsPlaying(voice));
}

TEST(NullAudioDevice, PauseStopsTimeForEveryVoiceIncludingNewOnes) {
    NullAudioDevice device;
    const VoiceId before = device.Play(ClipOf(0.1), AudioGroup::Effects, 1.0f, false);
    device.SetPaused(true);
    const VoiceId during = device.Play(ClipOf(0.1), AudioGroup::Effects, 1.0f, false);
    RunFrames(device, 120);
    EXPECT_TRUE(device.IsPlaying(before));
    EXPECT_TRUE(device.IsPlaying(during));
    EXPECT_EQ(device.HeardGain(before), 0.0f);
    device.SetPaused(false);
    RunFrames(device, 6);
    EXPECT_FALSE(device.IsPlaying(before));
    EXPECT_FALSE(device.IsPlaying(during));
}

TEST(NullAudioDevice, BadFrameTimesDoNotMoveTheClock) {
    NullAudioDevice device;
    const VoiceId voice = device.Play(ClipOf(0.1), AudioGroup::Effects, 1.0f, false);
    device.Update(-5.0);
    device.Update(std::numeric_limits<double>::quiet_NaN());
    device.Update(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_EQ(device.Position(voice), 0.0);
}

TEST(NullAudioDevice, StoppedAndStaleVoicesStayStopped) {
    NullAudioDevice device;
    auto clip = ClipOf(0.1);
    const VoiceId first = device.Play(clip, AudioGroup::Effects, 1.0f, false);
    device.Stop(first);
    EXPECT_FALSE(device.IsPlaying(first));
    // A new voice never takes over an old id, so a holder of `first` cannot
    // mistake someone else's sound for its own.
    const VoiceId second = device.Play(clip, AudioGroup::Effects, 1.0f, false);
    EXPECT_NE(second, first);
    EXPECT_FALSE(device.IsPlaying(first));
    device.Stop(first);
    device.SetVolume(first, 0.5f);
    EXPECT_TRUE(device.IsPlaying(second));
    EXPECT_FALSE(device.IsPlaying(kNoVoice));
    EXPECT_EQ(device.Play(nullptr, AudioGroup::Effects, 1.0f, false), kNoVoice);
}

// The guard a sound source uses: a sound still playing is neither restarted
// nor changed, even when asked again within the same frame.
TEST(NullAudioDevice, SourceGuardKeepsAPlayingVoiceAndItsLoopFlag) {
    NullAudioDevice device;
    auto clip = ClipOf(0.2);
    VoiceId voice = kNoVoice;
    auto playUnlessPlaying = [&](bool loop) {
        if (!device.IsPlaying(voice)) voice = device.Play(clip, AudioGroup::Effects, 1.0f, loop);
    };
    playUnlessPlaying(false);
    const VoiceId first = voice;
    playUnlessPlaying(true);  // same raise: must not turn it into a loop
    EXPECT_EQ(voice, first);
    EXPECT_EQ(device.PlayingCount(), 1u);
    RunFrames(device, 12);  // 0.2 s: the one-shot ends, so it was not looping
    EXPECT_FALSE(device.IsPlaying(first));
    playUnlessPlaying(true);
    EXPECT_NE(voice, first);
    RunFrames(device, 60);
    EXPECT_TRUE(device.IsPlaying(voice));
}

TEST(NullAudioDevice, HeardGainIsMasterTimesGroupTimesVoice) {
    NullAudioDevice device;
    auto clip = ClipOf(1.0);
    const VoiceId music = device.Play(clip, AudioGroup::Music, 0.5f, true);
    const VoiceId effect = device.Play(clip, AudioGroup::Effects, 2.0f, false);  // clamps to 1
    device.SetMasterVolume(0.8f);
    device.SetGroupVolume(AudioGroup::Music, 0.5f);
    device.SetGroupVolume(AudioGroup::Effects, 0.25f);
    EXPECT_FLOAT_EQ(device.HeardGain(music), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(device.HeardGain(effect), 0.8f * 0.25f);

    device.SetGroupMuted(AudioGroup::Music, true);
    EXPECT_EQ(device.HeardGain(music), 0.0f);
    EXPECT_FLOAT_EQ(device.HeardGain(effect), 0.8f * 0.25f);
    EXPECT_TRUE(device.IsPlaying(music));  // muted is not stopped
    device.SetGroupMuted(AudioGroup::Music, false);
    EXPECT_FLOAT_EQ(device.HeardGain(music), 0.2f);

    device.SetVolume(effect, -1.0f);
    EXPECT_EQ(device.HeardGain(effect), 0.0f);
    device.SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(device.MasterVolume(), 0.0f);
}

}  // namespace
}  // namespace engine
