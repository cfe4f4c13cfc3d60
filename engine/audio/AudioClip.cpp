/*
 * Builds audio clips in two ways and hands out their samples. Ready-made float or 16-bit samples
 * are checked and moved into the clip at once, while a recipe clip has only its shape checked and
 * stays empty until the first read. That read goes through makeOnce, which runs the recipe, checks
 * the result and stores it as floats. Bad input throws std::invalid_argument, so a caller gets a
 * clip only when its shape has passed.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

void CheckShape(const std::string& name, std::size_t count, int sampleRate, int channels) {
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        throw std::invalid_argument("audio clip '" + name + "': sample rate " +
                                    std::to_string(sampleRate) + " is outside 8000..192000");
    }
    // Must come before the frame check below, which divides by channels and would otherwise meet
    // zero.
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(channels) +
                                    " channels, expected 1 or 2");
    }
    // Stereo samples come in pairs: 7 samples with 2 channels leave a remainder of 1 and throw.
    if (count == 0 || count % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(count) +
                                    " samples is not a whole, non-zero number of frames");
    }
}

void CheckFinite(const std::string& name, const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) {
            throw std::invalid_argument("audio clip '" + name + "': sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples,
                                                      int sampleRate, int channels) {
    // Both checks run before the moves below, while name and samples still hold their contents.
    CheckShape(name, samples.size(), sampleRate, channels);
    CheckFinite(name, samples);
    return std::make_shared<const AudioClip>(Key{}, std::move(name), Format::Float32,
                                             std::move(samples), std::vector<std::int16_t>{},
                                             sampleRate, channels);
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name,
                                                      std::vector<std::int16_t> samples,
                                                      int sampleRate, int channels) {
    // No finite check here: a 16-bit integer cannot hold NaN or infinity.
    CheckShape(name, samples.size(), sampleRate, channels);
    return std::make_shared<const AudioClip>(Key{}, std::move(name), Format::Int16,
                                             std::vector<float>{}, std::move(samples), sampleRate,
                                             channels);
}

// frames_ is worked out from the members, not the moved-from parameters, so floats_ and ints_ must
// stay declared before frames_. 88200 stereo samples give 44100 frames. make_ stays empty, so
// reads skip makeOnce.
AudioClip::AudioClip(Key, std::string name, Format format, std::vector<float> floats,
                     std::vector<std::int16_t> ints, int sampleRate, int channels)
    : name_(std::move(name)),
      format_(format),
      floats_(std::move(floats)),
      ints_(std::move(ints)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_((format == Format::Float32 ? floats_.size() : ints_.size()) /
              static_cast<std::size_t>(channels)) {}

std::shared_ptr<const AudioClip> AudioClip::OnFirstRead(std::string name, std::size_t frames,
                                                        int sampleRate, int channels, Recipe make) {
    // A channel count below 1 is replaced by 1 only for the product, since a negative one would
    // turn into a huge unsigned number; CheckShape still rejects the real value.
    CheckShape(name, frames * static_cast<std::size_t>(channels > 0 ? channels : 1), sampleRate,
               channels);
    if (!make) throw std::invalid_argument("audio clip '" + name + "': no recipe for its samples");
    return std::make_shared<const AudioClip>(Key{}, std::move(name), frames, sampleRate, channels,
                                             std::move(make));
}

AudioClip::AudioClip(Key, std::string name, std::size_t frames, int sampleRate, int channels,
                     Recipe make)
    : name_(std::move(name)),
      format_(Format::Float32),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      make_(std::move(make)) {}

// Threads that read at the same moment wait here until one of them has made the samples. The
// recipe must not read its own clip, as that would enter the same call_once again.
void AudioClip::makeOnce() const {
    // A recipe that throws leaves the flag unset: the next read tries again.
    std::call_once(made_, [this] {
        std::vector<float> samples = make_();
        const std::size_t expected = frames_ * static_cast<std::size_t>(channels_);
        if (samples.size() != expected) {
            throw std::invalid_argument("audio clip '" + name_ + "': its recipe made " +
                                        std::to_string(samples.size()) + " samples, not " +
                                        std::to_string(expected));
        }
        CheckFinite(name_, samples);
        // Stored only after both checks, so a rejected result leaves the clip empty.
        floats_ = std::move(samples);
        samplesMade_.store(true, std::memory_order_release);
    });
}

// Answers without running the recipe; the flag is needed because a once_flag cannot be asked
// whether it has fired.
bool AudioClip::SamplesMade() const {
    return !make_ || samplesMade_.load(std::memory_order_acquire);
}

float AudioClip::SampleAsFloat(std::size_t index) const {
    assert(index < frames_ * static_cast<std::size_t>(channels_));
    made();
    if (format_ == Format::Float32) return floats_[index];
    // Dividing by 32768 maps -32768 to exactly -1 and 16384 to 0.5, while 32767 stays just under
    // 1.
    return static_cast<float>(ints_[index]) / 32768.0f;
}

}  // namespace engine
