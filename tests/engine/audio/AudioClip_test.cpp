/*
 * Checks the clip type that holds decoded samples, made either at once from float or 16-bit data
 * or later by a recipe that runs on the first read. Bad input must throw std::invalid_argument,
 * with the clip's name in the message where that is checked. A clip with a recipe knows its length
 * from the start, and concurrent first reads must run the recipe once.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(AudioClip, StereoLengthCountsFramesNotSamples) {
    // 0.5 s of stereo at 8 kHz: 4000 frames, 8000 samples.
    auto clip = AudioClip::FromFloat("pad", std::vector<float>(8000, 0.25f), 8000, 2);
    EXPECT_EQ(clip->FrameCount(), 4000u);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    EXPECT_EQ(clip->Name(), "pad");
}

TEST(AudioClip, Int16SamplesReadBackInFullScale) {
    // Samples are divided by 32768: 16384 gives 0.5 and -32768 gives exactly -1. The largest
    // value, 32767, gives about 0.99997, hence the looser check on it.
    auto clip = AudioClip::FromInt16("pcm", {-32768, 0, 16384, 32767}, 22050, 1);
    EXPECT_EQ(clip->SampleFormat(), AudioClip::Format::Int16);
    EXPECT_FLOAT_EQ(clip->SampleAsFloat(0), -1.0f);
    EXPECT_FLOAT_EQ(clip->SampleAsFloat(1), 0.0f);
    EXPECT_FLOAT_EQ(clip->SampleAsFloat(2), 0.5f);
    EXPECT_NEAR(clip->SampleAsFloat(3), 1.0f, 1e-4f);
    // A 16-bit clip offers no float view, so a caller that needs floats must look at the format or
    // read through SampleAsFloat.
    EXPECT_TRUE(clip->FloatSamples().empty());
}

TEST(AudioClip, RejectsMalformedInputNamingTheClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> samples;
        int rate;
        int channels;
    };
    // Each row breaks one rule. Three samples in two channels, for example, leave half a frame
    // over.
    const Case cases[] = {
        {"empty", {}, 44100, 1},
        {"half a stereo frame", {0.0f, 0.0f, 0.0f}, 44100, 2},
        {"three channels", {0.0f, 0.0f, 0.0f}, 44100, 3},
        {"no channels", {0.0f}, 44100, 0},
        {"rate too low", {0.0f}, 100, 1},
        {"rate too high", {0.0f}, 400000, 1},
        {"NaN sample", {0.0f, nan}, 44100, 1},
        {"infinite sample", {std::numeric_limits<float>::infinity()}, 44100, 1},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromFloat("bad_clip", c.samples, c.rate, c.channels);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("bad_clip"), std::string::npos) << c.what;
        }
    }
    EXPECT_THROW(AudioClip::FromInt16("bad", {1, 2, 3}, 44100, 2), std::invalid_argument);
}

TEST(AudioClip, MadeOnFirstReadKnowsItsLengthAndMakesItsSamplesOnce) {
    // Atomic because the recipe runs on whichever reader thread comes first.
    std::atomic<int> made{0};
    // The length is given in frames but the recipe returns samples: 4000 frames of 2 channels need
    // 8000 values.
    auto clip = AudioClip::OnFirstRead("later", 4000, 8000, 2, [&made] {
        ++made;
        return std::vector<float>(8000, 0.25f);
    });
    EXPECT_EQ(clip->FrameCount(), 4000u);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    // Asking for the length must not have run the recipe.
    EXPECT_FALSE(clip->SamplesMade());
    EXPECT_EQ(made, 0);
    // The first reads race: one makes the samples, the others wait for them.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        // 7999 is the last sample, so a reader let in before the samples were complete would be
        // noticed.
        readers.emplace_back([&clip] { EXPECT_FLOAT_EQ(clip->SampleAsFloat(7999), 0.25f); });
    }
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->SamplesMade());
    EXPECT_EQ(clip->FloatSamples().size(), 8000u);
}

TEST(AudioClip, RecipeOfTheWrongSizeIsRefusedAtTheFirstReadNamingTheClip) {
    int made = 0;
    auto clip = AudioClip::OnFirstRead("short_clip", 100, 8000, 1, [&made] {
        ++made;
        return std::vector<float>(99, 0.0f);
    });
    for (int read = 0; read < 2; ++read) {  // refused each time, never half made
        try {
            (void)clip->FloatSamples();
            ADD_FAILURE() << "a recipe of 99 samples for 100 frames was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("short_clip"), std::string::npos);
        }
        EXPECT_FALSE(clip->SamplesMade());
    }
    // A refused result is not kept, so the second read runs the recipe again: two reads, two
    // calls.
    EXPECT_EQ(made, 2);
    // A length of zero and a lacking recipe are refused when the clip is created, without waiting
    // for a read.
    EXPECT_THROW(AudioClip::OnFirstRead("none", 0, 8000, 1, [] { return std::vector<float>{}; }),
                 std::invalid_argument);
    EXPECT_THROW(AudioClip::OnFirstRead("no_recipe", 10, 8000, 1, {}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
