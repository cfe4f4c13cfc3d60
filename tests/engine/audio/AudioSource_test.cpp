/*
 * Checks when an AudioSource counts as playing, and that it gives its voice back. The shared cases
 * run once with a NullAudioDevice and once without a device, stepping frames of 1/60 s so that a
 * 0.5 s clip lasts 30 of them. With a device, the render hook updates it by the clock's delta each
 * frame. A Play during playback is ignored, while Stop, disabling and a new clip end the sound at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"

using engine::AudioSource;

namespace {

std::shared_ptr<const engine::AudioClip> ClipOf(double seconds) {
    // A low rate keeps the sample vector small; being mono, half a second is 4000 samples.
    const int rate = 8000;
    return engine::AudioClip::FromFloat(
        "clip", std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.1f), rate, 1);
}

// Every case runs with the null device and with no device at all: game
// logic must see the same is-playing either way.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
protected:
    AudioSourceTest() {
        runtime.world().clock().SetFixedStep(1.0 / 60.0);
        if (GetParam()) {
            // The world owns the device, and the fixture keeps a plain pointer that stays null in
            // the other variant.
            device = &runtime.world().SetService<engine::AudioDevice>(
                std::make_unique<engine::NullAudioDevice>());
            // The front end advances the device once a frame.
            runtime.SetRenderHook([this] { device->Update(runtime.world().clock().deltaTime()); });
        }
        source = &runtime.world().CreateGameObject("Sound").AddComponent<AudioSource>();
        source->SetClip(ClipOf(0.5));
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime.RunFrame();
    }

    engine::Runtime runtime;
    engine::AudioDevice* device = nullptr;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceTest, PlaysOnceAndStopsAfterItsLength) {
    Run(1);
    source->Play();
    EXPECT_TRUE(source->isPlaying());  // at once
    // One frame short of the clip's 30, so the next one must end it.
    Run(29);
    EXPECT_TRUE(source->isPlaying());
    Run(1);
    EXPECT_FALSE(source->isPlaying());
    Run(60);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, PlayWhilePlayingChangesNothingNotEvenTheLoopFlag) {
    Run(1);
    source->Play(false);
    Run(20);
    source->Play(true);  // the sound player's guard asks again, looping
    EXPECT_FALSE(source->loop());
    // 20 + 10 frames reach the first start's 0.5 s. A restart at frame 20 would still be playing
    // here.
    Run(10);  // ends at its first start's length, not restarted
    EXPECT_FALSE(source->isPlaying());

    source->Play(true);
    // One second is twice the clip, so the sound is in its loop when the next Play asks for no
    // looping and is ignored.
    Run(60);
    source->Play(false);
    EXPECT_TRUE(source->loop());
    Run(120);
    EXPECT_TRUE(source->isPlaying());
}

TEST_P(AudioSourceTest, StopDisableAndANewClipEndTheSound) {
    source->Play(true);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->SetEnabled(false);
    // No frame runs between a change and its check, so each of them has to take effect
    // immediately.
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    source->Play();
    source->SetClip(ClipOf(1.0));
    EXPECT_FALSE(source->isPlaying());
    source->SetClip(nullptr);
    // With no clip set, Play does nothing rather than fail.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    if (device) {
        // Every voice taken along the way must have been returned, not merely silenced. The cast
        // holds because the fixture installs no other kind of device.
        EXPECT_EQ(static_cast<engine::NullAudioDevice*>(device)->PlayingCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NullDevice" : "NoDevice"; });

TEST(AudioSource, DestroyingTheSourceFreesItsVoice) {
    engine::Runtime runtime;
    auto& device = runtime.world().SetService<engine::AudioDevice>(
        std::make_unique<engine::NullAudioDevice>());
    auto& null = static_cast<engine::NullAudioDevice&>(device);
    engine::GameObject& go = runtime.world().CreateGameObject("Music");
    AudioSource& music = go.AddComponent<AudioSource>();
    music.SetClip(ClipOf(2.0));
    music.SetGroup(engine::AudioGroup::Music);
    music.SetVolume(0.5f);
    music.Play(true);
    ASSERT_EQ(null.PlayingCount(), 1u);
    music.SetVolume(2.0f);
    // Volume is limited to 1, also while the sound plays.
    EXPECT_EQ(music.volume(), 1.0f);
    // Destroying the source frees its voice, so no loop plays on forever.
    runtime.world().Destroy(go);
    // Destruction takes effect at the end of a frame, so one has to run before the voices are
    // counted. From then on the music reference must not be used.
    runtime.RunFrame();
    EXPECT_EQ(null.PlayingCount(), 0u);
}

}  // namespace
