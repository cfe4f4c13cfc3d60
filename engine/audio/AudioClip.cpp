/*
 * Builds immutable clips from float or 16-bit samples and reads either kind back as floats. Both
 * factories run CheckShape before constructing, and the constructor checks nothing itself, so a
 * clip they return has a rate in range, one or two channels and at least one whole frame. Just one
 * of the two sample vectors is filled, and format_ says which.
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
    // Must come before the count check, whose remainder would divide by zero for 0 channels.
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(channels) +
                                    " channels, expected 1 or 2");
    }
    // Five stereo samples leave a remainder of 1 and are refused; six make three frames.
    if (count == 0 || count % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(count) +
                                    " samples is not a whole, non-zero number of frames");
    }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> samples,
                                                      int sampleRate, int channels) {
    CheckShape(name, samples.size(), sampleRate, channels);
    // The first NaN or infinity throws with its index; 16-bit samples need no such pass.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) {
            throw std::invalid_argument("audio clip '" + name + "': sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
    return std::make_shared<const AudioClip>(Key{}, std::move(name), Format::Float32,
                                             std::move(samples), std::vector<std::int16_t>{},
                                             sampleRate, channels);
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name,
                                                      std::vector<std::int16_t> samples,
                                                      int sampleRate, int channels) {
    CheckShape(name, samples.size(), sampleRate, channels);
    return std::make_shared<const AudioClip>(Key{}, std::move(name), Format::Int16,
                                             std::vector<float>{}, std::move(samples), sampleRate,
                                             channels);
}

// The frame count reads the members because the parameters are already moved from by then, so both
// vectors must stay declared before frames_.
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

float AudioClip::SampleAsFloat(std::size_t index) const {
    assert(index < frames_ * static_cast<std::size_t>(channels_));
    if (format_ == Format::Float32) return floats_[index];
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to about 0.99997.
    return static_cast<float>(ints_[index]) / 32768.0f;
}

}  // namespace engine
