#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved PCM sound, immutable once made so that devices and sources can
// share one copy (std::shared_ptr<const AudioClip>) without copying samples.
class AudioClip {
public:
    enum class Format { Float32, Int16 };

    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // samples: interleaved frames, full scale -1..1, every value finite.
    // sampleRate: frames per second, kMinSampleRate..kMaxSampleRate.
    // channels: 1 (mono) or 2 (stereo); samples.size() must be a non-zero
    // multiple of it. Throws std::invalid_argument naming the clip otherwise.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, std::vector<float> samples,
                                                      int sampleRate, int channels);
    // Same rules; full scale is -32768..32767.
    static std::shared_ptr<const AudioClip> FromInt16(std::string name,
                                                      std::vector<std::int16_t> samples,
                                                      int sampleRate, int channels);

    const std::string& Name() const { return name_; }
    Format SampleFormat() const { return format_; }
    // Frames per second.
    int SampleRate() const { return sampleRate_; }
    // 1 or 2.
    int Channels() const { return channels_; }
    // Frames (one sample per channel), at least 1.
    std::size_t FrameCount() const { return frames_; }
    // FrameCount() / SampleRate(), in seconds.
    double LengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }

    // The stored samples; the span of the other format is empty.
    std::span<const float> FloatSamples() const { return floats_; }
    std::span<const std::int16_t> Int16Samples() const { return ints_; }

    // Sample `index` (0 .. FrameCount() * Channels() - 1) as a float in -1..1
    // whatever the stored format.
    float SampleAsFloat(std::size_t index) const;

private:
    struct Key {};  // lets make_shared reach the constructor, nobody else

public:
    AudioClip(Key, std::string name, Format format, std::vector<float> floats,
              std::vector<std::int16_t> ints, int sampleRate, int channels);

private:
    std::string name_;
    Format format_;
    std::vector<float> floats_;
    std::vector<std::int16_t> ints_;
    int sampleRate_;
    int channels_;
    std::size_t frames_;
};

}  // namespace engine
