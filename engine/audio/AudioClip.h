#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved PCM sound, immutable once made so that devices and sources can
// share one copy (std::shared_ptr<const AudioClip>) without copying samples.
// A clip may also be made from a recipe whose samples come into being the
// first time anything reads them: a device that only keeps time never pays
// for the sound.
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
    // A float clip of `frames` frames (>= 1) whose samples `make` returns on
    // the first read, on whichever thread reads first. Its shape is checked
    // here as above; the first read throws std::invalid_argument naming the
    // clip when `make` returns other than frames * channels finite samples.
    using Recipe = std::function<std::vector<float>()>;
    static std::shared_ptr<const AudioClip> OnFirstRead(std::string name, std::size_t frames,
                                                        int sampleRate, int channels, Recipe make);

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
    std::span<const float> FloatSamples() const {
        made();
        return floats_;
    }
    std::span<const std::int16_t> Int16Samples() const {
        made();
        return ints_;
    }
    // False for a clip made OnFirstRead until its samples were first read.
    bool SamplesMade() const;

    // Sample `index` (0 .. FrameCount() * Channels() - 1) as a float in -1..1
    // whatever the stored format.
    float SampleAsFloat(std::size_t index) const;

private:
    struct Key {};  // lets make_shared reach the constructor, nobody else

public:
    AudioClip(Key, std::string name, Format format, std::vector<float> floats,
              std::vector<std::int16_t> ints, int sampleRate, int channels);
    AudioClip(Key, std::string name, std::size_t frames, int sampleRate, int channels, Recipe make);

private:
    // Makes the samples of an OnFirstRead clip, once.
    void made() const {
        if (make_) makeOnce();
    }
    void makeOnce() const;

    std::string name_;
    Format format_;
    mutable std::vector<float> floats_;  // written once, under made_
    std::vector<std::int16_t> ints_;
    int sampleRate_;
    int channels_;
    std::size_t frames_;
    Recipe make_;  // none once made at construction
    mutable std::once_flag made_;
    mutable std::atomic<bool> samplesMade_{false};
};

}  // namespace engine
