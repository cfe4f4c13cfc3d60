/*
 * Builds the whole WAV image in memory, header first and samples after, then sends it to disk in
 * one write. The Put helpers append to one byte vector, so the order of the calls is the layout of
 * the file. The bytes go to a ".part" file next to the target, which takes the target's name only
 * once the flush has succeeded.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Low byte first, as RIFF wants, whatever the host's byte order: 0x1234 goes out as 34 12.
void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
std::int16_t ToInt16(float x) {
    const float clamped = std::clamp(x, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

bool Fail(std::string* error, const std::filesystem::path& path, const std::string& why) {
    if (error) *error = "cannot write sound file " + path.string() + ": " + why;
    return false;
}

}  // namespace

bool WavWriter::Write(const AudioClip& clip, const std::filesystem::path& path,
                      std::string* error) {
    const std::size_t count = clip.FrameCount() * static_cast<std::size_t>(clip.Channels());
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(count) * 2;
    // The RIFF size field has 32 bits and counts 36 header bytes besides the samples, so this
    // check must come before the narrowing casts below.
    if (dataBytes > 0xffffffffULL - 36) return Fail(error, path, "clip too long for WAV");

    const auto channels = static_cast<std::uint16_t>(clip.Channels());
    const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    Put32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, channels);
    Put32(bytes, rate);
    // Bytes per second: stereo at 44100 gives 44100 * 2 * 2 = 176400.
    Put32(bytes, rate * channels * 2);
    Put16(bytes, static_cast<std::uint16_t>(channels * 2));
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t s = clip.SampleFormat() == AudioClip::Format::Int16
                                   ? clip.Int16Samples()[i]
                                   : ToInt16(clip.FloatSamples()[i]);
        Put16(bytes, static_cast<std::uint16_t>(s));
    }

    std::filesystem::path temp = path;
    temp += ".part";
    {
        // The enclosing block closes the stream before the rename, which some platforms refuse for
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, path, "cannot open " + temp.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return Fail(error, path, "write failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // A second error code, so a failed clean-up cannot replace the reason reported from ec.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Fail(error, path, ec.message());
    }
    return true;
}

}  // namespace engine
