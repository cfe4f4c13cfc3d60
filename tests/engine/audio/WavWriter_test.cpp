/*
 * Writes small clips to disk and reads the files back as raw bytes, so the header and samples are
 * checked without relying on any WAV reader. U32 and S16 decode fields at fixed offsets, with the
 * samples starting at byte 44. The fixture gives each test a directory of its own, which the
 * failure test also uses to set up paths that cannot be written.
 */
#include "engine/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Stream buffer iterators take every byte as it is, whitespace included. A file that cannot be
// opened gives an empty vector, which the size checks then catch.
std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian. The top byte is widened to unsigned before its shift, because shifting it as an
// int could reach the sign bit.
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The cast restores the sign: bytes 0x00 0xC0 make 0xC000, which is -16384.
std::int16_t S16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

class WavWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("wav_writer_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(WavWriterTest, WritesStereoPcmWithClampedSamples) {
    // Four values in two channels are two frames, or 8 bytes of samples.
    auto clip = AudioClip::FromFloat("s", {0.0f, 1.5f, -0.5f, -2.0f}, 22050, 2);
    const auto path = dir_ / "s.wav";
    ASSERT_TRUE(WavWriter::Write(*clip, path));
    const auto b = ReadAll(path);
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the first 8 bytes of the file: 52 - 8 = 44.
    EXPECT_EQ(U32(b, 4), 36u + 8u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(b[22], 2);                 // channels
    EXPECT_EQ(U32(b, 24), 22050u);       // rate
    EXPECT_EQ(U32(b, 28), 22050u * 4u);  // bytes per second
    EXPECT_EQ(b[34], 16);                // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(b, 40), 8u);
    EXPECT_EQ(S16(b, 44), 0);
    EXPECT_EQ(S16(b, 46), 32767);
    // Full scale is 32767 on both sides: -0.5 gives -16383.5, rounded to -16384, and -2.0 is
    // clamped to -1, giving -32767.
    EXPECT_EQ(S16(b, 48), -16384);
    EXPECT_EQ(S16(b, 50), -32767);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.wav.part"));
}

TEST_F(WavWriterTest, Int16ClipIsWrittenAsStored) {
    auto clip = AudioClip::FromInt16("i", {-32768, 7, 32767}, 8000, 1);
    const auto path = dir_ / "i.wav";
    ASSERT_TRUE(WavWriter::Write(*clip, path));
    const auto b = ReadAll(path);
    ASSERT_EQ(b.size(), 44u + 6u);
    // Going through floats with the scaling above would have turned this into -32767.
    EXPECT_EQ(S16(b, 44), -32768);
    EXPECT_EQ(S16(b, 46), 7);
    EXPECT_EQ(S16(b, 48), 32767);
}

TEST_F(WavWriterTest, UnwritablePathFailsWithOneLineAndKeepsTheOldFile) {
    auto clip = AudioClip::FromFloat("x", {0.1f}, 8000, 1);
    std::string error;
    const auto missing = dir_ / "no_such_dir" / "x.wav";
    EXPECT_FALSE(WavWriter::Write(*clip, missing, &error));
    EXPECT_NE(error.find(missing.string()), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // A directory in the way of the rename: the write fails, and what was
    // there before is untouched.
    const auto blocked = dir_ / "blocked.wav";
    // The entry inside makes the directory non-empty, so a rename cannot replace it.
    std::filesystem::create_directories(blocked / "keep");
    EXPECT_FALSE(WavWriter::Write(*clip, blocked, &error));
    EXPECT_TRUE(std::filesystem::exists(blocked / "keep"));
    // A failed write has to clear away its temporary file as well.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "blocked.wav.part"));
}

}  // namespace
}  // namespace engine
