/*
 * Checks the generated sound effects by measuring their samples: length, peak, loudness, silence
 * at the ends, the join of loops and the direction of pitch. Rms, MaxStep and PitchAt do the
 * measuring, and kExpect lists the sounds that the general tests walk through. The last tests
 * compare repeated runs and both ways of filling a SoundBank byte for byte, so synthesis must be
 * deterministic.
 */
#include "engine/audio/Synthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace engine {
namespace {

struct Expect {
    SoundName name;
    double minRms;  // over the whole clip: catches a silent or broken voice
};

// Needs a row for each sound: the length and level test counts the distinct names it met against
// kSoundNameCount, so a sound added without a row fails there.
const Expect kExpect[] = {
    {SoundName::Blip, 0.03},     {SoundName::Music, 0.08},      {SoundName::GameOver, 0.1},
    {SoundName::RoomTone, 0.03}, {SoundName::Door, 0.03},       {SoundName::CvArrival, 0.05},
    {SoundName::Typing, 0.01},   {SoundName::BackToWork, 0.08}, {SoundName::Cry, 0.05},
    {SoundName::Cheer, 0.05},    {SoundName::UiClick, 0.015},   {SoundName::LevelUp, 0.08},
    {SoundName::Scream, 0.08},   {SoundName::Smash, 0.03},      {SoundName::Fired, 0.08},
    {SoundName::Plane, 0.05},    {SoundName::Cash, 0.04},       {SoundName::Warning, 0.08},
};

// Root mean square, summed in double so that long clips lose little precision. The span must not
// be empty, as the sum is divided by its size.
double Rms(std::span<const float> s) {
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// The largest jump between neighbouring samples, used as the yardstick for a loop's seam. Fewer
// than two samples give 0.
float MaxStep(std::span<const float> s) {
    float most = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

// Strongest period between 80 Hz and 1500 Hz in a window, as a frequency.
double PitchAt(std::span<const float> s, double atSeconds) {
    // The clip must hold at least 2048 samples from this point on, because subspan does not check
    // its bounds. Keep that in mind when changing the times in the pitch table.
    const auto start = static_cast<std::size_t>(atSeconds * Synthesiser::kSampleRate);
    const std::size_t window = 2048;
    const auto w = s.subspan(start, window);
    // A lag is a period in samples, so the highest frequency gives the shortest lag and the lowest
    // gives the longest.
    const int minLag = Synthesiser::kSampleRate / 1500;
    const int maxLag = Synthesiser::kSampleRate / 80;
    std::vector<double> scores(maxLag + 1, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double dot = 0.0, energy = 0.0;
        for (std::size_t i = 0; i + lag < w.size(); ++i) {
            dot += static_cast<double>(w[i]) * w[i + lag];
            energy += static_cast<double>(w[i + lag]) * w[i + lag];
        }
        // Dividing by the energy of the shifted part makes up for long lags having fewer products
        // to sum. The tiny constant keeps a silent window from dividing by zero.
        scores[lag] = dot / std::sqrt(energy + 1e-12);
        best = std::max(best, scores[lag]);
    }
    // Every multiple of the period scores as well as the period itself: take
    // the shortest lag that comes close to the best.
    int bestLag = minLag;
    while (bestLag < maxLag && scores[bestLag] < 0.9 * best) ++bestLag;
    while (bestLag < maxLag && scores[bestLag + 1] > scores[bestLag]) ++bestLag;
    // The lag is a whole number of samples, so the result is stepped, more coarsely at high
    // pitches. Compare it with a margin and not for equality.
    return static_cast<double>(Synthesiser::kSampleRate) / bestLag;
}

TEST(Synthesiser, EveryClipHasItsLengthLevelAndFormat) {
    const auto clips = Synthesiser::MakeAll();
    std::set<std::string> names;
    for (const Expect& e : kExpect) {
        // MakeAll places each clip at the numeric value of its SoundName.
        const auto& clip = clips[static_cast<std::size_t>(e.name)];
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->Name());
        EXPECT_EQ(clip->Name(), SoundNameText(e.name));
        names.insert(clip->Name());
        EXPECT_EQ(clip->SampleRate(), Synthesiser::kSampleRate);
        EXPECT_EQ(clip->Channels(), 1);
        const auto s = clip->FloatSamples();
        ASSERT_FALSE(s.empty());

        if (IsLoopSound(e.name)) {
            EXPECT_GE(clip->LengthSeconds(), 2.0);
            EXPECT_LE(clip->LengthSeconds(), 8.0);
        } else {
            EXPECT_GE(clip->LengthSeconds(), 0.1);
            EXPECT_LE(clip->LengthSeconds(), 2.0);
        }
        // Kept apart from the peak because std::max(peak, NaN) returns peak, so a NaN would pass
        // the level checks unseen.
        bool finite = true;
        float peak = 0.0f;
        for (float x : s) {
            finite = finite && std::isfinite(x);
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_TRUE(finite);
        EXPECT_GE(peak, 0.2f);
        EXPECT_LE(peak, 0.9f);
        EXPECT_GE(Rms(s), e.minRms);
    }
    EXPECT_EQ(names.size(), kSoundNameCount);
    EXPECT_TRUE(IsLoopSound(SoundName::Music));
    EXPECT_TRUE(IsLoopSound(SoundName::RoomTone));
    EXPECT_TRUE(IsLoopSound(SoundName::Typing));
}

TEST(Synthesiser, OneShotsStartAndEndInSilence) {
    for (const Expect& e : kExpect) {
        if (IsLoopSound(e.name)) continue;
        const auto clip = Synthesiser::Make(e.name);
        SCOPED_TRACE(clip->Name());
        const auto s = clip->FloatSamples();
        // A thousandth of full scale is 60 dB down, too small a jump from silence to be heard as a
        // click.
        EXPECT_LE(std::abs(s.front()), 1e-3f);
        EXPECT_LE(std::abs(s.back()), 1e-3f);
    }
}

TEST(Synthesiser, LoopsJoinEndToStartWithoutAClick) {
    for (SoundName name : {SoundName::Music, SoundName::RoomTone, SoundName::Typing}) {
        const auto clip = Synthesiser::Make(name);
        SCOPED_TRACE(clip->Name());
        const auto s = clip->FloatSamples();
        // The step a player takes when it goes from the last sample back to the first.
        const float seam = std::abs(s.front() - s.back());
        // The seam may be no rougher than the sound itself is somewhere inside, and the fixed
        // limit below holds even for a sound with large steps of its own.
        EXPECT_LE(seam, MaxStep(s));
        EXPECT_LE(seam, 0.05f);
        // The level carries on across the seam too, not only the sample.
        if (name != SoundName::Typing) {  // typing is sparse clicks: no steady level
            const std::size_t window = Synthesiser::kSampleRate / 10;
            const double head = Rms(s.first(window));
            const double tail = Rms(s.last(window));
            // Between half and double, the first and last tenth of a second are within about 6 dB
            // of each other.
            EXPECT_GT(head / tail, 0.5);
            EXPECT_LT(head / tail, 2.0);
        }
    }
}

TEST(Synthesiser, PitchMovesTheWayTheSoundTells) {
    struct Case {
        SoundName name;
        double early, late;  // seconds into the clip
        bool rises;
    };
    const Case cases[] = {
        {SoundName::Scream, 0.1, 1.3, false},    // falling away
        {SoundName::GameOver, 0.1, 1.6, false},  // sad descent
        {SoundName::Cry, 0.05, 1.3, false},      // descending wail
        {SoundName::Cheer, 0.01, 0.5, true},     // rising arpeggio
    };
    for (const Case& c : cases) {
        const auto clip = Synthesiser::Make(c.name);
        SCOPED_TRACE(clip->Name());
        const double early = PitchAt(clip->FloatSamples(), c.early);
        const double late = PitchAt(clip->FloatSamples(), c.late);
        if (c.rises) {
            EXPECT_GT(late, early * 1.2) << early << " Hz then " << late << " Hz";
        } else {
            // A fall must be by more than a factor of 1.1: from 440 Hz the later pitch has to be
            // below 400 Hz. A rise must exceed 20 percent.
            EXPECT_LT(late, early / 1.1) << early << " Hz then " << late << " Hz";
        }
    }
}

TEST(Synthesiser, SameBytesEveryTimeAndFromTheBankMadeAheadOrOnFirstRead) {
    const auto a = Synthesiser::MakeAll();
    SoundBank bank;
    // Its lengths are known before anything is made.
    SoundBank later(SoundBank::Making::OnFirstRead);
    // This loop must come before the samples are compared, since reading them would make the clips
    // and SamplesMade would no longer be false.
    for (std::size_t i = 0; i < kSoundNameCount; ++i) {
        const auto& clip = later.All()[i];
        EXPECT_FALSE(clip->SamplesMade()) << a[i]->Name();
        EXPECT_EQ(clip->FrameCount(), a[i]->FrameCount()) << a[i]->Name();
        EXPECT_EQ(Synthesiser::FrameCount(static_cast<SoundName>(i)), a[i]->FrameCount());
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), a[i]->LengthSeconds());
    }
    // Three sources are held against the first run: a second run, the bank filled ahead, and the
    // bank whose clips are made by the reads below.
    for (const auto& b : {Synthesiser::MakeAll(), bank.All(), later.All()}) {
        for (std::size_t i = 0; i < kSoundNameCount; ++i) {
            ASSERT_NE(b[i], nullptr);
            EXPECT_EQ(b[i]->Name(), a[i]->Name());
            const auto x = a[i]->FloatSamples();
            const auto y = b[i]->FloatSamples();
            ASSERT_EQ(x.size(), y.size()) << a[i]->Name();
            // Comparing bytes is stricter than comparing floats: it also tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size_bytes()), 0) << a[i]->Name();
        }
    }
    // Made once: asked again, the bank hands out the same clips.
    EXPECT_EQ(&bank.All(), &bank.All());
    EXPECT_EQ(bank.All()[0], bank.All()[0]);
}

TEST(Synthesiser, UnknownSoundNumberIsRefused) {
    // Sounds are numbered from 0, so the count itself is the first number past the last sound.
    EXPECT_THROW(Synthesiser::Make(static_cast<SoundName>(kSoundNameCount)), std::out_of_range);
}

}  // namespace
}  // namespace engine
