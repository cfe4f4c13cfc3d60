#include "engine/audio/Synthesiser.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr int kRate = Synthesiser::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kRate;

using Buffer = std::vector<float>;

std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

double Midi(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// sin(2 pi x) from a table built at compile time: the synthesiser evaluates
// millions of partials at start-up and libm's sin is several times slower.
class SineTable {
public:
    constexpr SineTable() {
        for (int i = 0; i <= kSize; ++i) {
            // Taylor series about 0 after folding into [-pi, pi].
            double x = 2.0 * kPi * i / kSize;
            if (x > kPi) x -= 2.0 * kPi;
            double term = x;
            double sum = x;
            for (int k = 1; k < 24; ++k) {
                term *= -x * x / ((2 * k) * (2 * k + 1));
                sum += term;
            }
            table_[i] = static_cast<float>(sum);
        }
    }
    constexpr float operator()(double cycles) const {
        auto whole = static_cast<long long>(cycles);
        if (static_cast<double>(whole) > cycles) --whole;
        const double pos = (cycles - static_cast<double>(whole)) * kSize;
        const int i = static_cast<int>(pos);
        const float f = static_cast<float>(pos - i);
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr int kSize = 4096;
    float table_[kSize + 1] = {};
};

constexpr SineTable kSine;

inline float Sin(double cycles) {
    return kSine(cycles);
}

// Raised-cosine ramp 0..1 over [0, width].
float Ramp(double t, double width) {
    if (t <= 0.0) return 0.0f;
    if (t >= width) return 1.0f;
    return 0.5f - 0.5f * Sin(0.5 * t / width + 0.25);
}

// Soft attack, hold, soft release ending at `length`.
float AttackRelease(double t, double attack, double length, double release) {
    return Ramp(t, attack) * Ramp(length - t, release);
}

// exp(-x) for x >= 0 to about 1e-7, several times faster than libm's; decays
// are evaluated for nearly every sample of every sound.
inline double ExpNeg(double x) {
    if (x >= 700.0) return 0.0;
    const double y = x * 1.4426950408889634;  // log2(e)
    const auto whole = static_cast<int>(y);
    const double f = (y - whole) * 0.6931471805599453;  // e^-f with f in [0, ln 2)
    double p = 1.0 / 40320;
    for (double k : {5040.0, 720.0, 120.0, 24.0, 6.0, 2.0, 1.0, 1.0}) p = 1.0 / k - f * p;
    const std::uint64_t bits = static_cast<std::uint64_t>(1023 - whole) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// exp(-t / tau) stepped one sample at a time, for the busiest voices.
class Expo {
public:
    explicit Expo(double tau) : factor_(ExpNeg(kDt / tau)) {}
    float Next() {
        const double v = value_;
        value_ *= factor_;
        return static_cast<float>(v);
    }

private:
    double value_ = 1.0;
    double factor_;
};

// RBJ biquad, direct form I.
class Biquad {
public:
    static Biquad LowPass(double hz, double q) { return Make(hz, q, 0); }
    static Biquad HighPass(double hz, double q) { return Make(hz, q, 1); }
    // Peak gain 1 at the centre.
    static Biquad BandPass(double hz, double q) { return Make(hz, q, 2); }

    // Moves the filter without losing its memory.
    void TakeCoefficients(const Biquad& other) {
        b0_ = other.b0_;
        b1_ = other.b1_;
        b2_ = other.b2_;
        a1_ = other.a1_;
        a2_ = other.a2_;
    }

    float Process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    static Biquad Make(double hz, double q, int kind) {
        const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate;
        const double cw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0_ = (1.0 - cw) / 2.0 / a0;
            f.b1_ = (1.0 - cw) / a0;
            f.b2_ = f.b0_;
        } else if (kind == 1) {
            f.b0_ = (1.0 + cw) / 2.0 / a0;
            f.b1_ = -(1.0 + cw) / a0;
            f.b2_ = f.b0_;
        } else {
            f.b0_ = alpha / a0;
            f.b1_ = 0.0;
            f.b2_ = -alpha / a0;
        }
        f.a1_ = -2.0 * cw / a0;
        f.a2_ = (1.0 - alpha) / a0;
        return f;
    }

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A biquad whose centre moves every sample costs a cos and a sin; recomputing
// every 32 samples is inaudible and far cheaper.
class SweptBandPass {
public:
    explicit SweptBandPass(double q) : q_(q) {}
    float Process(float x, double hz) {
        if (count_++ % 32 == 0) filter_.TakeCoefficients(Biquad::BandPass(hz, q_));
        return filter_.Process(x);
    }

private:
    double q_;
    unsigned count_ = 0;
    Biquad filter_ = Biquad::BandPass(1000.0, 1.0);
};

float WhiteNoise(Random& rng) {
    return rng.Value() * 2.0f - 1.0f;
}

// Adds fn(t) for t = 0, dt, ... over `seconds`, starting at `start` seconds.
// With wrap the buffer is a loop and what runs past its end lands at its
// start, so every note's tail is heard across the seam.
template <class Fn>
void Render(Buffer& out, double start, double seconds, bool wrap, Fn&& fn) {
    const std::size_t size = out.size();
    std::size_t index = Samples(start) % (wrap ? size : SIZE_MAX);
    const std::size_t count = Samples(seconds);
    for (std::size_t i = 0; i < count; ++i, ++index) {
        if (index >= size) {
            if (!wrap) return;
            index = 0;
        }
        out[index] += fn(static_cast<double>(i) * kDt);
    }
}

// Filters a loop as if it had already been playing: the filter first runs
// over the loop's tail, so its memory at the start is what it is after the
// end and the seam stays smooth. The filters used forget within a few ms.
template <class Filter>
void FilterLoop(Buffer& loop, Filter&& filter) {
    const std::size_t warm = std::min<std::size_t>(loop.size(), 8192);
    for (std::size_t i = loop.size() - warm; i < loop.size(); ++i) filter(loop[i]);
    for (float& x : loop) x = filter(x);
}

// A decaying sine as a rotating complex number: four multiplies a sample, so
// bells, glass and keys can have many partials. tau in seconds; 0 = no decay.
class Ringer {
public:
    Ringer(double hz, double tau, double level = 1.0) {
        const double angle = 2.0 * kPi * hz * kDt;
        const double shrink = tau > 0.0 ? ExpNeg(kDt / tau) : 1.0;
        stepRe_ = shrink * Sin(angle / (2.0 * kPi) + 0.25);
        stepIm_ = shrink * Sin(angle / (2.0 * kPi));
        re_ = level;
    }
    float Next() {
        const double out = im_;
        const double re = re_ * stepRe_ - im_ * stepIm_;
        im_ = re_ * stepIm_ + im_ * stepRe_;
        re_ = re;
        return static_cast<float>(out);
    }

private:
    double re_ = 0.0, im_ = 0.0;
    double stepRe_, stepIm_;
};

// One period of a band-limited harmonic tone, read at any pitch. Partial n
// (1..harmonics) has amplitude tilt^(n-1) / n; the table is made for the
// highest pitch it will play so nothing reaches the Nyquist limit.
class WaveTable {
public:
    WaveTable(double tilt, double topHz, double ceilingHz) : table_(kSize + 1) {
        const int harmonics = std::max(1, static_cast<int>(ceilingHz / topHz));
        double amp = 1.0;
        for (int n = 1; n <= harmonics && amp >= 1e-3; ++n, amp *= tilt) {
            for (int i = 0; i <= kSize; ++i) {
                table_[i] += static_cast<float>(amp / n * Sin(static_cast<double>(n) * i / kSize));
            }
        }
    }
    float operator()(double cycles) const {
        auto whole = static_cast<long long>(cycles);
        if (static_cast<double>(whole) > cycles) --whole;
        const double pos = (cycles - static_cast<double>(whole)) * kSize;
        const int i = static_cast<int>(pos);
        const float f = static_cast<float>(pos - i);
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr int kSize = 2048;
    std::vector<float> table_;
};

struct Formant {
    double hz;
    double q;
    double gain;
};

// A sung or cried vowel: harmonic source through parallel formant filters
// plus breath. f0 (Hz, at most topHz) and amp (0..1) are functions of time.
template <class PitchFn, class AmpFn>
Buffer Voice(double seconds, double topHz, const std::vector<Formant>& formants, double breath,
             Random& rng, PitchFn&& f0, AmpFn&& amp) {
    Buffer out(Samples(seconds));
    const WaveTable source(0.92, topHz, 18000.0);
    std::vector<Biquad> filters;
    for (const Formant& f : formants) filters.push_back(Biquad::BandPass(f.hz, f.q));
    Biquad breathFilter = Biquad::BandPass(2500.0, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * kDt;
        phase += f0(t) * kDt;
        const float a = amp(t);
        const float x = a <= 0.0f ? 0.0f
                                  : source(phase) + static_cast<float>(breath) *
                                                        breathFilter.Process(WhiteNoise(rng));
        double y = 0.1 * x;
        for (std::size_t k = 0; k < filters.size(); ++k) {
            y += formants[k].gain * filters[k].Process(x);
        }
        out[i] = a * static_cast<float>(y);
    }
    return out;
}

// Scales to `peak` (the loudest sample's magnitude).
void Normalise(Buffer& b, float peak) {
    float most = 0.0f;
    for (float x : b) most = std::max(most, std::abs(x));
    if (most <= 0.0f) return;
    const float gain = peak / most;
    for (float& x : b) x *= gain;
}

// A one-shot starts and ends in exact silence so it never clicks.
void FinishOneShot(Buffer& b, float peak) {
    const std::size_t fadeIn = Samples(0.002);
    const std::size_t fadeOut = Samples(0.02);
    assert(b.size() > fadeIn + fadeOut);
    for (std::size_t i = 0; i < fadeIn; ++i) b[i] *= Ramp(static_cast<double>(i), fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i) {
        b[b.size() - 1 - i] *= Ramp(static_cast<double>(i), fadeOut);
    }
    Normalise(b, peak);
}

// --- the sounds -------------------------------------------------------------

Buffer MakeBlip() {
    Buffer b(Samples(0.2));
    Render(b, 0.0, 0.2, false,
           [a = Ringer(880.0, 0.045), h = Ringer(1760.0, 0.045, 0.2)](double t) mutable {
               return Ramp(t, 0.004) * (a.Next() + h.Next());
           });
    return b;
}

// The music's beat in samples: 60 / 84 * 44100; it lasts eight.
constexpr std::size_t kMusicBeat = 31500;

Buffer MakeMusic() {
    // Two bars at 84 bpm: ii - V - I - vi in C, swung eighths.
    constexpr std::size_t kBeat = kMusicBeat;
    const double beat = static_cast<double>(kBeat) / kRate;
    const double swing = 2.0 / 3.0;
    Buffer keys(8 * kBeat), bass(keys.size()), lead(keys.size()), drums(keys.size());
    Random rng(0x6d75736963ULL);

    struct Chord {
        int root;
        int notes[4];
    };
    const Chord chords[4] = {{38, {53, 57, 60, 64}},   // Dm9
                             {43, {53, 59, 64, 69}},   // G13
                             {36, {52, 55, 59, 62}},   // Cmaj9
                             {45, {55, 59, 60, 64}}};  // Am9

    // Electric piano: the upper partials die first, which gives the bell-like
    // attack and the warm tail.
    auto piano = [&](double start, double hold, int note, float velocity) {
        const double hz = Midi(note);
        const double length = hold + 0.2;
        Render(keys, start, length, true,
               [=, p1 = Ringer(hz, 1.4), p2 = Ringer(2.0 * hz, 0.35, 0.22),
                p3 = Ringer(3.0 * hz, 0.12, 0.08)](double t) mutable {
                   return velocity * AttackRelease(t, 0.006, length, 0.2) *
                          (p1.Next() + p2.Next() + p3.Next());
               });
    };
    auto bassNote = [&](double start, double hold, int note) {
        const double hz = Midi(note);
        const double length = hold + 0.06;
        Render(bass, start, length, true,
               [=, p1 = Ringer(hz, 0.9), p2 = Ringer(2.0 * hz, 0.6, 0.3),
                p3 = Ringer(3.0 * hz, 0.3, 0.08)](double t) mutable {
                   return AttackRelease(t, 0.01, length, 0.06) *
                          (p1.Next() + p2.Next() + p3.Next());
               });
    };
    auto leadNote = [&](double start, double hold, int note) {
        const double hz = Midi(note);
        const double length = hold + 0.1;
        Render(lead, start, length, true, [=, phase = 0.0, fade = Expo(1.6)](double t) mutable {
            const double vibrato = 1.0 + 0.004 * Ramp(t - 0.15, 0.2) * Sin(5.2 * t);
            phase += hz * vibrato * kDt;
            // sin x, and sin 2x and sin 3x from it: a soft, hollow lead.
            const double s = Sin(phase);
            const double c = Sin(phase + 0.25);
            const double tone = s + (2.0 * s * c) / 20.0 + (s * (3.0 - 4.0 * s * s)) / 12.0;
            return AttackRelease(t, 0.025, length, 0.1) * fade.Next() * static_cast<float>(tone);
        });
    };

    for (int c = 0; c < 4; ++c) {
        const double bar = 2.0 * c * beat;
        for (int n : chords[c].notes) {
            piano(bar + 0.012 * rng.Value(), 1.4 * beat, n, 0.85f + 0.15f * rng.Value());
            piano(bar + (1.0 + swing) * beat, 0.3 * beat, n, 0.55f);
        }
        bassNote(bar, 0.9 * beat, chords[c].root);
        bassNote(bar + beat, 0.55 * beat, chords[c].root + 7);
        bassNote(bar + (1.0 + swing) * beat, 0.3 * beat, chords[c].root + 12);
    }

    struct Note {
        double beat;
        double length;
        int note;
    };
    const Note melody[] = {{0.0, 0.9, 76},         {1.0, 0.55, 74},        {1.0 + swing, 0.3, 72},
                           {2.0, 1.3, 74},         {3.0 + swing, 0.3, 71}, {4.0, 0.55, 76},
                           {4.0 + swing, 0.3, 79}, {5.0, 0.9, 76},         {6.0, 0.55, 72},
                           {6.0 + swing, 0.3, 71}, {7.0, 0.8, 69}};
    for (const Note& n : melody) leadNote(n.beat * beat, n.length * beat, n.note);

    for (int b = 0; b < 8; ++b) {
        const double at = b * beat;
        if (b % 2 == 0) {
            Render(drums, at, 0.3, true, [phase = 0.0, fade = Expo(0.11)](double t) mutable {
                phase += (48.0 + 70.0 * ExpNeg(t / 0.025)) * kDt;
                return 0.9f * Ramp(t, 0.002) * fade.Next() * Sin(phase);
            });
        } else {
            Render(drums, at, 0.25, true,
                   [&rng, fade = Expo(0.06), f = Biquad::BandPass(1900.0, 0.7)](double t) mutable {
                       return 0.22f * Ramp(t, 0.003) * fade.Next() * f.Process(WhiteNoise(rng));
                   });
        }
        for (int half = 0; half < 2; ++half) {
            const float accent = half == 0 ? 0.11f : 0.07f;
            Render(drums, at + half * swing * beat, 0.08, true,
                   [&rng, accent, fade = Expo(0.014),
                    f = Biquad::HighPass(7000.0, 0.7)](double t) mutable {
                       return accent * Ramp(t, 0.001) * fade.Next() * f.Process(WhiteNoise(rng));
                   });
        }
    }

    Buffer mix(keys.size());
    const double loopSeconds = static_cast<double>(mix.size()) / kRate;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Tremolo with a whole number of cycles per loop, so it joins too.
        const double t = static_cast<double>(i) * kDt;
        const float trem = 1.0f - 0.12f * (0.5f + 0.5f * Sin(32.0 * t / loopSeconds));
        mix[i] = 0.26f * trem * keys[i] + 0.5f * bass[i] + 0.2f * lead[i] + 0.45f * drums[i];
    }
    // Soften the top end a little: the lo-fi feel, and gentler on the ear.
    FilterLoop(mix, [f = Biquad::LowPass(5500.0, 0.6)](float x) mutable { return f.Process(x); });
    return mix;
}

Buffer MakeRoomTone() {
    // Four seconds: every hum and swell below has a whole number of cycles.
    Buffer b(Samples(4.0));
    Random rng(0x726f6f6dULL);
    Buffer rumble(b.size());
    for (float& x : rumble) x = WhiteNoise(rng);
    Buffer air = rumble;
    FilterLoop(rumble, [f = Biquad::LowPass(220.0, 0.7), g = Biquad::LowPass(220.0, 0.7)](
                           float x) mutable { return g.Process(f.Process(x)); });
    FilterLoop(air, [f = Biquad::BandPass(900.0, 0.5)](float x) mutable { return f.Process(x); });
    Ringer hum1(60.0, 0.0, 0.05), hum2(120.0, 0.0, 0.03), hum3(180.0, 0.0, 0.012);
    Ringer swell1(0.5, 0.0, 0.15), swell2(0.75, 0.0, 0.08);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float swell = 1.0f + swell1.Next() + swell2.Next();
        const float hum = hum1.Next() + hum2.Next() + hum3.Next();
        b[i] = swell * (2.2f * rumble[i] + 0.35f * air[i]) + hum;
    }
    return b;
}

Buffer MakeTyping() {
    Buffer b(Samples(6.0));
    Random rng(0x74797065ULL);
    const double end = static_cast<double>(b.size()) / kRate;

    auto key = [&](double at, bool space) {
        const double body = space ? rng.Range(700.0f, 900.0f) : rng.Range(1700.0f, 3100.0f);
        const double thock = space ? rng.Range(150.0f, 190.0f) : rng.Range(280.0f, 460.0f);
        const float level = rng.Range(0.55f, 1.0f) * (space ? 1.2f : 1.0f);
        Render(b, at, 0.06, true,
               [&rng, level, tick = Expo(0.0015), ring = Ringer(body, 0.005, 0.5),
                bottom = Ringer(thock, 0.011, 0.7),
                f = Biquad::HighPass(2500.0, 0.7)](double t) mutable {
                   const float click = tick.Next() * f.Process(WhiteNoise(rng));
                   return level * Ramp(t, 0.0005) * (click + ring.Next() + bottom.Next());
               });
        // Key coming back up: a quieter, higher tick.
        const double release = at + rng.Range(0.06f, 0.11f);
        Render(b, release, 0.02, true,
               [level, up = Ringer(rng.Range(2500.0f, 3800.0f), 0.003, 0.25)](double t) mutable {
                   return level * Ramp(t, 0.0005) * up.Next();
               });
    };

    double t = 0.08;
    while (true) {
        const int letters = rng.Range(2, 9);
        for (int i = 0; i < letters && t < end - 0.15; ++i) {
            key(t, false);
            t += rng.Range(0.085f, 0.2f);
        }
        if (t >= end - 0.4) break;
        key(t, true);
        t += rng.Next(6) == 0 ? rng.Range(0.6f, 0.9f) : rng.Range(0.15f, 0.32f);
    }
    return b;
}

Buffer MakeDoor() {
    Buffer b(Samples(1.15));
    Random rng(0x646f6f72ULL);
    // Creak: stick-slip pulses through the resonances of a wooden door.
    Buffer pulses(b.size());
    double phase = 0.0;
    for (std::size_t i = 0; i < Samples(0.7); ++i) {
        const double t = static_cast<double>(i) * kDt;
        const double rate = 55.0 + 45.0 * Sin(0.5 * t / 0.7) + 8.0 * Sin(7.0 * t);
        phase += rate * kDt * (1.0 + 0.15 * WhiteNoise(rng));
        if (phase >= 1.0) {
            phase -= 1.0;
            pulses[i] = AttackRelease(t, 0.12, 0.7, 0.15) * rng.Range(0.6f, 1.0f);
        }
    }
    Biquad r1 = Biquad::BandPass(620.0, 9.0), r2 = Biquad::BandPass(1350.0, 10.0),
           r3 = Biquad::BandPass(2400.0, 8.0);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float p = pulses[i];
        b[i] = 1.8f * r1.Process(p) + 1.3f * r2.Process(p) + 0.6f * r3.Process(p);
    }
    // Latch click, then the door settles into its frame.
    Render(b, 0.78, 0.03, false,
           [a = Ringer(3200.0, 0.003, 0.35), c = Ringer(4700.0, 0.003, 0.35)](double t) mutable {
               return Ramp(t, 0.0005) * (a.Next() + c.Next());
           });
    Render(b, 0.79, 0.35, false,
           [&rng, body1 = Ringer(72.0, 0.07, 0.9), body2 = Ringer(131.0, 0.07, 0.45),
            noise = Expo(0.025), f = Biquad::LowPass(400.0, 0.7)](double t) mutable {
               return Ramp(t, 0.002) * (body1.Next() + body2.Next() +
                                        1.2f * noise.Next() * f.Process(WhiteNoise(rng)));
           });
    return b;
}

Buffer MakeCvArrival() {
    Buffer b(Samples(0.95));
    Random rng(0x6376ULL);
    // A sheet sliding in...
    Render(b, 0.0, 0.16, false, [&rng, f = SweptBandPass(1.2)](double t) mutable {
        return 0.25f * AttackRelease(t, 0.05, 0.16, 0.08) *
               f.Process(WhiteNoise(rng), 1500.0 + 12000.0 * t);
    });
    // ...and a two-note chime.
    auto bell = [&](double at, double hz, float level) {
        Render(b, at, 0.95 - at, false,
               [level, p1 = Ringer(hz, 0.28), p2 = Ringer(2.0 * hz, 0.2, 0.25),
                p3 = Ringer(3.01 * hz, 0.12, 0.08)](double t) mutable {
                   return level * Ramp(t, 0.003) * (p1.Next() + p2.Next() + p3.Next());
               });
    };
    bell(0.06, Midi(84), 0.8f);  // C6
    bell(0.19, Midi(91), 0.7f);  // G6
    return b;
}

Buffer MakeBackToWork() {
    Buffer b(Samples(0.62));
    Random rng(0x7768ULL);
    // A pea whistle: the pea's flutter gives the trill.
    auto blast = [&](double at, double length, double from, double to) {
        Render(b, at, length, false,
               [&rng, length, from, to, phase = 0.0,
                f = Biquad::BandPass(2300.0, 2.0)](double t) mutable {
                   const double glide = from + (to - from) * Ramp(t, 0.05);
                   const double trill = 1.0 + 0.025 * Sin(27.0 * t);
                   phase += glide * trill * kDt;
                   const float env = AttackRelease(t, 0.012, length, 0.03);
                   return env * (Sin(phase) + 0.15f * f.Process(WhiteNoise(rng)));
               });
    };
    blast(0.0, 0.14, 1900.0, 2200.0);
    blast(0.2, 0.38, 2000.0, 2350.0);
    return b;
}

Buffer MakeCry() {
    Random rng(0x637279ULL);
    // Two sobs, then a long falling wail.
    struct Sob {
        double start, length, from, to;
    };
    const Sob sobs[] = {{0.02, 0.24, 540, 470}, {0.34, 0.24, 520, 440}, {0.66, 0.8, 500, 290}};
    auto segment = [&](double t) -> const Sob* {
        for (const Sob& s : sobs) {
            if (t >= s.start && t < s.start + s.length) return &s;
        }
        return nullptr;
    };
    auto pitch = [&](double t) {
        const Sob* s = segment(t);
        if (!s) return 450.0;
        const double u = (t - s->start) / s->length;
        const double wobble = 1.0 + 0.025 * Sin(6.5 * t) * u;
        return (s->from + (s->to - s->from) * u) * wobble;
    };
    auto amp = [&](double t) {
        const Sob* s = segment(t);
        if (!s) return 0.0f;
        const double local = t - s->start;
        const float shudder = 1.0f - 0.3f * Ramp(local, 0.1) * (0.5f + 0.5f * Sin(9.0 * t));
        return AttackRelease(local, 0.03, s->length, 0.08) * shudder;
    };
    Buffer b =
        Voice(1.55, 560.0, {{650, 6, 1.0}, {1100, 7, 0.6}, {2500, 8, 0.25}}, 0.3, rng, pitch, amp);
    // Catching breath between sobs.
    for (double at : {0.27, 0.59}) {
        Render(b, at, 0.07, false, [&rng, f = Biquad::BandPass(1800.0, 1.0)](double t) mutable {
            return 0.12f * AttackRelease(t, 0.02, 0.07, 0.03) * f.Process(WhiteNoise(rng));
        });
    }
    return b;
}

Buffer MakeCheer() {
    Buffer b(Samples(0.95));
    const int notes[] = {72, 76, 79, 84};  // C E G C
    for (int i = 0; i < 4; ++i) {
        const double hz = Midi(notes[i]);
        const bool last = i == 3;
        const double tau = last ? 0.35 : 0.16;
        Render(b, 0.075 * i, 0.95 - 0.075 * i, false,
               [last, p1 = Ringer(hz, tau), p2 = Ringer(2.0 * hz, tau, 0.35),
                p3 = Ringer(3.0 * hz, tau, 0.12)](double t) mutable {
                   const float shimmer = last ? 1.0f + 0.1f * Sin(6.0 * t) : 1.0f;
                   return Ramp(t, 0.004) * shimmer * (p1.Next() + p2.Next() + p3.Next());
               });
    }
    return b;
}

Buffer MakeUiClick() {
    Buffer b(Samples(0.12));
    Random rng(0x7569ULL);
    Render(b, 0.0, 0.05, false,
           [&rng, tone = Ringer(1500.0, 0.004), body = Ringer(380.0, 0.009, 0.5),
            tick = Expo(0.0015), f = Biquad::BandPass(3000.0, 1.0)](double t) mutable {
               return Ramp(t, 0.0008) *
                      (tone.Next() + body.Next() + 0.4f * tick.Next() * f.Process(WhiteNoise(rng)));
           });
    return b;
}

// Brass: a dark and a bright spectrum, crossfaded as the note swells.
void BrassNote(Buffer& b, double start, double length, double hz, float level, double vibrato) {
    const double top = hz * (1.0 + vibrato);
    auto dark = std::make_shared<const WaveTable>(0.55, top, 6000.0);
    auto bright = std::make_shared<const WaveTable>(0.85, top, 6000.0);
    Render(b, start, length, false, [=, phase = 0.0](double t) mutable {
        const double vib = 1.0 + vibrato * Ramp(t - 0.15, 0.25) * Sin(5.0 * t);
        phase += hz * vib * kDt;
        const float swell = Ramp(t, 0.05);
        const float tone = (1.0f - swell) * (*dark)(phase) + swell * (*bright)(phase);
        return level * AttackRelease(t, 0.02, length, 0.06) * tone;
    });
}

Buffer MakeLevelUp() {
    Buffer b(Samples(1.5));
    const int run[] = {67, 72, 76};  // G C E
    for (int i = 0; i < 3; ++i) BrassNote(b, 0.09 * i, 0.12, Midi(run[i]), 0.6f, 0.0);
    BrassNote(b, 0.27, 0.15, Midi(79), 0.6f, 0.0);
    for (int n : {72, 76, 79, 84}) BrassNote(b, 0.45, 1.03, Midi(n), 0.4f, 0.006);
    // A little sparkle on top of the held chord.
    Render(b, 0.45, 1.0, false,
           [a = Ringer(Midi(96), 0.3, 0.15), c = Ringer(Midi(103), 0.3, 0.15)](double t) mutable {
               return Ramp(t, 0.005) * (a.Next() + c.Next());
           });
    return b;
}

Buffer MakeGameOver() {
    Buffer b(Samples(1.95));
    // Wah, wah, wah, waaah: down a semitone each time, the last one sagging.
    const double starts[] = {0.0, 0.36, 0.72, 1.08};
    const int notes[] = {58, 57, 56, 55};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double length = last ? 0.85 : 0.33;
        const double hz = Midi(notes[i]);
        auto closed = std::make_shared<const WaveTable>(0.35, hz * 1.03, 5000.0);
        auto open = std::make_shared<const WaveTable>(0.8, hz * 1.03, 5000.0);
        Render(b, starts[i], length, false, [=, phase = 0.0](double t) mutable {
            const double vib = last ? 1.0 + 0.025 * Ramp(t - 0.2, 0.3) * Sin(4.5 * t) : 1.0;
            const double sag = last ? 1.0 - 0.06 * Ramp(t - 0.45, 0.4) : 1.0;
            phase += hz * vib * sag * kDt;
            // The plunger mute opening and closing: "wah".
            const float mute = Sin(0.5 * std::min(1.0, t / (last ? 0.5 : length)));
            const float tone = (1.0f - mute) * (*closed)(phase) + mute * (*open)(phase);
            return AttackRelease(t, 0.03, length, 0.08) * tone;
        });
    }
    return b;
}

Buffer MakeScream() {
    Random rng(0x7363ULL);
    const double length = 1.6;
    auto pitch = [&](double t) {
        const double u = t / length;
        // 950 Hz falling to a third of that, faster and faster.
        return 950.0 * (1.0 - 0.65 * u * u) * (1.0 + 0.02 * Sin(7.0 * t));
    };
    auto amp = [&](double t) {
        // Loud at once, then fading as the voice falls away.
        return AttackRelease(t, 0.05, length, 0.5) * static_cast<float>(1.0 - 0.5 * t / length);
    };
    return Voice(length, 970.0, {{950, 5, 1.0}, {1500, 6, 0.7}, {2900, 7, 0.35}}, 0.5, rng, pitch,
                 amp);
}

Buffer MakeSmash() {
    Buffer b(Samples(1.3));
    Random rng(0x736dULL);
    // The blow: a thump and a wide burst of noise.
    Render(b, 0.0, 0.4, false,
           [&rng, thump = Ringer(85.0, 0.06, 0.8), noise = Expo(0.05),
            f = Biquad::LowPass(5000.0, 0.7)](double t) mutable {
               return Ramp(t, 0.001) *
                      (thump.Next() + 1.1f * noise.Next() * f.Process(WhiteNoise(rng)));
           });
    // Plastic cracking: short grains in the first fifth of a second.
    for (int i = 0; i < 14; ++i) {
        const double at = rng.Range(0.0f, 0.2f);
        const double hz = rng.Range(600.0f, 1400.0f);
        const float level = rng.Range(0.3f, 0.7f);
        Render(b, at, 0.02, false,
               [&rng, level, fade = Expo(0.004), f = Biquad::BandPass(hz, 3.0)](double t) mutable {
                   return level * Ramp(t, 0.0005) * fade.Next() * f.Process(WhiteNoise(rng));
               });
    }
    // Glass: inharmonic partials ringing out...
    for (int i = 0; i < 10; ++i) {
        const double hz = rng.Range(2200.0f, 7000.0f);
        const double tau = rng.Range(0.08f, 0.35f);
        const float level = rng.Range(0.08f, 0.18f);
        Render(b, 0.005, 1.2, false, [p = Ringer(hz, tau, level)](double t) mutable {
            return Ramp(t, 0.001) * p.Next();
        });
    }
    // ...and shards landing, fewer and softer as they settle.
    for (int i = 0; i < 24; ++i) {
        const double at = 0.08 + 0.9 * std::pow(rng.Value(), 1.6);
        const double hz = rng.Range(3000.0f, 8000.0f);
        const float level = rng.Range(0.1f, 0.3f) * static_cast<float>(1.0 - at);
        Render(b, at, 0.08, false,
               [level, p1 = Ringer(hz, 0.018), p2 = Ringer(1.47 * hz, 0.018, 0.5)](
                   double t) mutable { return level * Ramp(t, 0.0005) * (p1.Next() + p2.Next()); });
    }
    return b;
}

Buffer MakeFired() {
    Buffer b(Samples(0.9));
    // A wrong-answer buzzer: two detuned reedy tones beating against each
    // other, top end cut so it is harsh without hurting.
    const double length = 0.8;
    const WaveTable reed(0.93, 116.5, 4000.0);
    Render(b, 0.0, length, false,
           [&reed, length, f = Biquad::LowPass(2800.0, 0.7)](double t) mutable {
               const float buzz = reed(110.0 * t) + 0.8f * reed(116.5 * t);
               return AttackRelease(t, 0.01, length, 0.06) * f.Process(buzz);
           });
    return b;
}

Buffer MakePlane() {
    Buffer b(Samples(1.95));
    Random rng(0x706cULL);
    const double length = 1.95;
    const double pass = 0.95;  // closest approach
    const WaveTable engine(0.7, 170.0, 3000.0);
    Render(b, 0.0, length, false,
           [&, phase = 0.0, whoosh = SweptBandPass(0.9),
            roar = Biquad::LowPass(900.0, 0.7)](double t) mutable {
               // Distance and Doppler shift of a straight fly-by.
               const double x = (t - pass) / 0.45;
               const double near = 1.0 / (1.0 + x * x);
               const double shift = 1.0 - 0.12 * x * std::sqrt(near);
               phase += 150.0 * shift * kDt;
               const float noise = WhiteNoise(rng);
               const float air = whoosh.Process(noise, 500.0 + 2200.0 * near * shift);
               const float rumble = roar.Process(noise);
               const float env = AttackRelease(t, 0.25, length, 0.35) * static_cast<float>(near);
               return env * (0.35f * engine(phase) + 1.0f * air + 0.8f * rumble);
           });
    return b;
}

Buffer MakeCash() {
    Buffer b(Samples(1.1));
    Random rng(0x636173ULL);
    // "Ka": the keys and the drawer's catch.
    for (double at : {0.0, 0.055}) {
        Render(b, at, 0.05, false,
               [&rng, tick = Expo(0.004), body = Ringer(160.0, 0.01, 0.5),
                f = Biquad::HighPass(1500.0, 0.7)](double t) mutable {
                   return Ramp(t, 0.0005) *
                          (0.9f * tick.Next() * f.Process(WhiteNoise(rng)) + body.Next());
               });
    }
    // "Ching": two bells, with a bell's inharmonic partials.
    for (double base : {Midi(96), Midi(100)}) {
        const double at = base > Midi(97) ? 0.13 : 0.12;
        Render(b, at, 1.1 - at, false,
               [p1 = Ringer(base, 0.45, 0.5), p2 = Ringer(2.76 * base, 0.225, 0.25),
                p3 = Ringer(5.4 * base, 0.15, 0.125),
                p4 = Ringer(8.93 * base, 0.1125, 0.05)](double t) mutable {
                   return Ramp(t, 0.002) * (p1.Next() + p2.Next() + p3.Next() + p4.Next());
               });
    }
    return b;
}

Buffer MakeWarning() {
    Buffer b(Samples(0.95));
    // High then low, three times: urgent, but no siren.
    for (int beep = 0; beep < 6; ++beep) {
        const double hz = beep % 2 == 0 ? 988.0 : 740.0;
        const double at = 0.15 * beep;
        Render(b, at, 0.13, false,
               [p1 = Ringer(hz, 0.5), p3 = Ringer(3.0 * hz, 0.5, 0.15)](double t) mutable {
                   return AttackRelease(t, 0.004, 0.13, 0.03) * (p1.Next() + p3.Next());
               });
    }
    return b;
}

struct SoundInfo {
    SoundName name;
    std::string_view text;
    bool loop;
    float peak;
    // Seconds the recipe makes, so a clip's length is known before it is made.
    double seconds;
    Buffer (*make)();
};

// Peaks set how loud each sound sits next to the others; all stay at or
// below 0.9 so that mixing two of them rarely clips.
constexpr SoundInfo kSounds[kSoundNameCount] = {
    {SoundName::Blip, "blip", false, 0.5f, 0.2, MakeBlip},
    {SoundName::Music, "music", true, 0.7f, 8.0 * kMusicBeat / kRate, MakeMusic},
    {SoundName::GameOver, "game_over", false, 0.75f, 1.95, MakeGameOver},
    {SoundName::RoomTone, "room_tone", true, 0.3f, 4.0, MakeRoomTone},
    {SoundName::Door, "door", false, 0.7f, 1.15, MakeDoor},
    {SoundName::CvArrival, "cv_arrival", false, 0.65f, 0.95, MakeCvArrival},
    {SoundName::Typing, "typing", true, 0.5f, 6.0, MakeTyping},
    {SoundName::BackToWork, "back_to_work", false, 0.5f, 0.62, MakeBackToWork},
    {SoundName::Cry, "cry", false, 0.7f, 1.55, MakeCry},
    {SoundName::Cheer, "cheer", false, 0.7f, 0.95, MakeCheer},
    {SoundName::UiClick, "ui_click", false, 0.5f, 0.12, MakeUiClick},
    {SoundName::LevelUp, "level_up", false, 0.75f, 1.5, MakeLevelUp},
    {SoundName::Scream, "scream", false, 0.75f, 1.6, MakeScream},
    {SoundName::Smash, "smash", false, 0.85f, 1.3, MakeSmash},
    {SoundName::Fired, "fired", false, 0.6f, 0.9, MakeFired},
    {SoundName::Plane, "plane", false, 0.7f, 1.95, MakePlane},
    {SoundName::Cash, "cash", false, 0.7f, 1.1, MakeCash},
    {SoundName::Warning, "warning", false, 0.6f, 0.95, MakeWarning},
};

const SoundInfo& Info(SoundName name) {
    const auto index = static_cast<std::size_t>(name);
    if (index >= kSoundNameCount) {
        throw std::out_of_range("no sound with number " + std::to_string(index));
    }
    assert(kSounds[index].name == name);
    return kSounds[index];
}

}  // namespace

std::string_view SoundNameText(SoundName name) {
    return Info(name).text;
}

bool IsLoopSound(SoundName name) {
    return Info(name).loop;
}

namespace {

Buffer Synthesise(const SoundInfo& info) {
    Buffer samples = info.make();
    if (samples.size() != Samples(info.seconds)) {
        throw std::logic_error("sound '" + std::string(info.text) + "' made " +
                               std::to_string(samples.size()) + " frames, its table says " +
                               std::to_string(Samples(info.seconds)));
    }
    if (info.loop) {
        Normalise(samples, info.peak);
    } else {
        FinishOneShot(samples, info.peak);
    }
    return samples;
}

}  // namespace

std::shared_ptr<const AudioClip> Synthesiser::Make(SoundName name) {
    const SoundInfo& info = Info(name);
    return AudioClip::FromFloat(std::string(info.text), Synthesise(info), kSampleRate, 1);
}

std::shared_ptr<const AudioClip> Synthesiser::MakeOnFirstRead(SoundName name) {
    const SoundInfo& info = Info(name);
    return AudioClip::OnFirstRead(std::string(info.text), Samples(info.seconds), kSampleRate, 1,
                                  [&info] { return Synthesise(info); });
}

std::size_t Synthesiser::FrameCount(SoundName name) {
    return Samples(Info(name).seconds);
}

std::array<std::shared_ptr<const AudioClip>, kSoundNameCount> Synthesiser::MakeAll() {
    // Every clip is made from nothing but its name, so they are made side by
    // side by a few threads: start-up waits for about the longest one. A
    // thread per clip would reserve 8 MiB of stack each, more than a modest
    // address-space limit allows, for no gain past the cores. Where no thread
    // can be started (a browser without threads, such a limit) this one
    // makes them all.
    std::array<std::shared_ptr<const AudioClip>, kSoundNameCount> clips;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // Not even tried: Emscripten's libc++ without threads throws from a
    // thread start and then waits for ever on the thread it never started.
    constexpr unsigned kMaxHelpers = 0;
#else
    constexpr unsigned kMaxHelpers = 3;
#endif
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < kSoundNameCount;) {
                clips[i] = Make(static_cast<SoundName>(i));
            }
        } catch (...) {
            // Out of memory, say: told on the calling thread, not a crash here.
            std::lock_guard lock(failed);
            if (!failure) failure = std::current_exception();
            next = kSoundNameCount;
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (unsigned i = 0; i + 1 < cores && i < kMaxHelpers; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
    return clips;
}

}  // namespace engine
