/*
 * Runs the SDL mixer device against SDL's disk driver and checks both the voice states it reports
 * and the sound it really mixes. The fixture points SDL at a raw file through environment
 * variables; tests play tones, close the device and then measure the file's peak. Other tests
 * cover opening in the background, falling back to silence and the rule that one device may be
 * open at a time. Each test must therefore let go of its device before the next one opens its own.
 */
#include "engine/audio/sdl/SdlMixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/BackgroundAudioDevice.h"
#include "engine/audio/NullAudioDevice.h"

namespace engine {
namespace {

// A 440 Hz sine at half of full scale. The peak limits in the tests below are worked out from that
// 0.5, so they have to change with it.
std::shared_ptr<const AudioClip> Tone(double seconds, int rate = 22050) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    }
    return AudioClip::FromFloat("tone", std::move(s), rate, 1);
}

// SDL's disk driver writes the mixed output (signed 16-bit, interleaved) to
// a file in about real time, so what reached the device can be read back.
class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side from writing to the same
        // file.
        file_ = std::filesystem::temp_directory_path() /
                ("deskbound_disk_audio_" + std::to_string(::getpid()) + ".raw");
        // Must be set before a device is opened, since SDL picks its driver when audio starts.
        // Setting it for each test also undoes the driver names that some tests put in its place.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override {
        // With an error code, remove does not throw when it fails, so trouble in cleaning up
        // cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }

    std::unique_ptr<SdlMixerAudioDevice> OpenDevice() {
        std::string why;
        auto device = SdlMixerAudioDevice::Open({}, &why);
        // A fatal assertion cannot be used in a function that returns a value, so callers have to
        // check for null themselves before using the device.
        EXPECT_NE(device, nullptr) << why;
        return device;
    }

    // Waits (pumping Update like a frame loop) until `done` or a timeout.
    template <class Done>
    bool WaitFor(AudioDevice& device, double seconds, Done&& done) {
        // Counts only the time slept, 10 ms a round, so the real wait can be somewhat longer than
        // asked.
        for (int ms = 0; ms < seconds * 1000; ms += 10) {
            if (done()) return true;
            SDL_Delay(10);
            device.Update(0.01);
        }
        // One last look, as the final Update may have been the one that met the condition.
        return done();
    }

    std::vector<std::int16_t> Written() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // Whole samples only: an odd byte at the end is left out. A file that cannot be opened
        // gives an empty result.
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    static int Peak(const std::vector<std::int16_t>& s) {
        int peak = 0;
        // Widened to int first, where the magnitude of -32768 fits.
        for (std::int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
        return peak;
    }

    std::filesystem::path file_;
};

TEST_F(SdlMixerAudioDeviceTest, PlayedClipReachesTheDeviceAndEnds) {
    {
        // The inner block closes the device before the file is read, so the driver has finished
        // writing it.
        auto device = OpenDevice();
        ASSERT_NE(device, nullptr);
        const VoiceId voice = device->Play(Tone(0.25), AudioGroup::Effects, 1.0f, false);
        ASSERT_NE(voice, kNoVoice);
        EXPECT_TRUE(device->IsPlaying(voice));  // at once, before any mixing
        EXPECT_TRUE(WaitFor(*device, 3.0, [&] { return !device->IsPlaying(voice); }));
    }
    const auto written = Written();
    ASSERT_FALSE(written.empty());
    // 0.5 full scale converted to 22050 -> output rate: about 16000.
    EXPECT_GT(Peak(written), 12000);
    // Half of 32767 is about 16380. The lower limit catches sound lost on the way and the upper
    // one catches sound made too loud.
    EXPECT_LT(Peak(written), 20000);
}

TEST_F(SdlMixerAudioDeviceTest, OpenedInTheBackgroundItPlaysWhatWasStartedBeforeItCame) {
    {
        auto device = SdlMixerAudioDevice::OpenInBackground({});
        auto* background = dynamic_cast<BackgroundAudioDevice*>(device.get());
        ASSERT_NE(background, nullptr);
        // Set while the real device may still be opening, so the peak at the end shows whether the
        // volume was carried over to it.
        device->SetMasterVolume(0.5f);
        // The tone lasts 50 ms and the sleep below 300 ms, so a voice that had lost its loop flag
        // would have ended by then.
        const VoiceId loop = device->Play(Tone(0.05), AudioGroup::Music, 1.0f, true);
        // The one device there may be is taken while it opens.
        EXPECT_EQ(SdlMixerAudioDevice::Open({}), nullptr);
        ASSERT_TRUE(background->WaitUntilSettled(10.0));
        ASSERT_NE(dynamic_cast<SdlMixerAudioDevice*>(background->opened()), nullptr);
        EXPECT_TRUE(device->IsPlaying(loop));
        SDL_Delay(300);
        device->Update(0.3);
        EXPECT_TRUE(device->IsPlaying(loop));
    }
    // The loop reached the mix, at half the tone's 0.5 full scale.
    const int peak = Peak(Written());
    // 0.5 x 0.5 of 32767 is about 8190. Without the master volume the peak would be near 16380,
    // above the upper limit.
    EXPECT_GT(peak, 6000);
    EXPECT_LT(peak, 10000);
}

TEST_F(SdlMixerAudioDeviceTest, MasterVolumeAndMutesReachTheMix) {
    {
        auto device = OpenDevice();
        ASSERT_NE(device, nullptr);
        device->SetMasterVolume(0.5f);
        device->SetGroupMuted(AudioGroup::Music, true);
        const VoiceId music = device->Play(Tone(0.2), AudioGroup::Music, 1.0f, false);
        const VoiceId effect = device->Play(Tone(0.2), AudioGroup::Effects, 0.5f, false);
        EXPECT_TRUE(device->IsPlaying(music));  // muted still plays, unheard
        EXPECT_TRUE(WaitFor(
            *device, 3.0, [&] { return !device->IsPlaying(music) && !device->IsPlaying(effect); }));
    }
    // Only the effect is heard, at 0.5 x 0.5 of the tone's 0.5 full scale.
    const int peak = Peak(Written());
    // An eighth of 32767 is about 4100. Unmuted music would bring about 8190 of its own and break
    // the upper limit.
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 5500);
}

TEST_F(SdlMixerAudioDeviceTest, LoopsPauseAndStopBehaveLikeTheNullDevice) {
    auto device = OpenDevice();
    ASSERT_NE(device, nullptr);
    auto clip = Tone(0.05);
    const VoiceId loop = device->Play(clip, AudioGroup::Music, 1.0f, true);
    const VoiceId shot = device->Play(clip, AudioGroup::Effects, 1.0f, false);
    device->SetPaused(true);
    const VoiceId late = device->Play(clip, AudioGroup::Effects, 1.0f, false);
    // Six times the length of the clip, so both one-shots would be over by now if the pause did
    // not hold them.
    SDL_Delay(300);
    device->Update(0.3);
    // Nothing advances while paused, not even a voice started meanwhile.
    EXPECT_TRUE(device->IsPlaying(shot));
    EXPECT_TRUE(device->IsPlaying(late));
    device->SetPaused(false);
    EXPECT_TRUE(WaitFor(*device, 3.0,
                        [&] { return !device->IsPlaying(shot) && !device->IsPlaying(late); }));
    EXPECT_TRUE(device->IsPlaying(loop));
    // Stopping takes effect at once, with no Update needed before the voice reads as ended.
    device->Stop(loop);
    EXPECT_FALSE(device->IsPlaying(loop));
}

TEST_F(SdlMixerAudioDeviceTest, ManyVoicesGetTheirOwnChannels) {
    auto device = OpenDevice();
    ASSERT_NE(device, nullptr);
    auto clip = Tone(1.0);
    std::vector<VoiceId> voices;
    // SDL_mixer starts with 8 channels, so forty voices at once work only if more are allocated.
    // At a volume of 0.01 their sum stays near 0.2 of full scale, and one second is long enough
    // for none to end during the checks.
    for (int i = 0; i < 40; ++i)
        voices.push_back(device->Play(clip, AudioGroup::Effects, 0.01f, false));
    for (VoiceId v : voices) {
        EXPECT_NE(v, kNoVoice);
        EXPECT_TRUE(device->IsPlaying(v));
    }
    // Stopping one voice must leave its neighbour alone, which would fail if two voices shared a
    // channel.
    device->Stop(voices[3]);
    EXPECT_FALSE(device->IsPlaying(voices[3]));
    EXPECT_TRUE(device->IsPlaying(voices[4]));
}

TEST_F(SdlMixerAudioDeviceTest, NoSoundDeviceMeansSilenceNotFailure) {
    // Replaces the fixture's disk driver with a name SDL does not know, so starting audio fails.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::string why;
    EXPECT_EQ(SdlMixerAudioDevice::Open({}, &why), nullptr);
    EXPECT_NE(why.find("no sound"), std::string::npos);
    auto silent = SdlMixerAudioDevice::OpenOrSilent({});
    ASSERT_NE(silent, nullptr);
    // The fallback is a real NullAudioDevice and not a null pointer, so callers can play and ask
    // about voices as usual.
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(silent.get()), nullptr);
    const VoiceId v = silent->Play(Tone(0.1), AudioGroup::Effects, 1.0f, false);
    EXPECT_TRUE(silent->IsPlaying(v));
}

TEST_F(SdlMixerAudioDeviceTest, WithoutASoundCardOneLineOfOursAndNoneOfAlsas) {
    // An empty ALSA configuration has no "default" device: ALSA's side of a
    // machine without a sound card, wherever the test runs.
    const std::filesystem::path config = file_.string() + ".alsa.conf";
    std::ofstream(config).close();
    // In a child of its own: SDL keeps the failed driver started, and keeps
    // a few bytes of it at exit, neither of which the other tests should meet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the background opening settled with no device and a voice
    // still counts as playing. Its error output must begin with our warning, hold nothing from
    // ALSA and contain exactly one newline. Leaving through _Exit skips destructors and exit
    // handlers.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
            auto device = SdlMixerAudioDevice::OpenInBackground({});
            auto* background = dynamic_cast<BackgroundAudioDevice*>(device.get());
            const bool silent =
                background && background->WaitUntilSettled(10.0) && background->opened() == nullptr;
            // Silence keeps time.
            const VoiceId v = device->Play(Tone(0.1), AudioGroup::Effects, 1.0f, false);
            std::_Exit(silent && device->IsPlaying(v) ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        testing::AllOf(
            testing::StartsWith("[warning] no sound: "),
            testing::Not(testing::HasSubstr("ALSA lib")),
            testing::ResultOf(
                [](const std::string& err) { return std::count(err.begin(), err.end(), '\n'); },
                1)));
    std::filesystem::remove(config);
}

TEST_F(SdlMixerAudioDeviceTest, OnlyOneDeviceAtATime) {
    auto first = OpenDevice();
    ASSERT_NE(first, nullptr);
    std::string why;
    EXPECT_EQ(SdlMixerAudioDevice::Open({}, &why), nullptr);
    EXPECT_NE(why.find("already"), std::string::npos);
    // Destroying the device frees the single place, so the next Open must succeed.
    first.reset();
    EXPECT_NE(SdlMixerAudioDevice::Open({}), nullptr);
}

}  // namespace
}  // namespace engine
