// Runs the real game in a window twice, the menu and a game after a scripted
// hire, and reads back the PNGs it writes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "tests/engine/render/window/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

XvfbDisplay& Display() {
    static XvfbDisplay display;
    return display;
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    struct Pixel {
        int r, g, b;
        [[nodiscard]] float luma() const { return (0.3f * r + 0.59f * g + 0.11f * b) / 255.0f; }
    };
    [[nodiscard]] Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Png Read(const fs::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return png;
    png.rgb.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 3);
    stbi_image_free(data);
    return png;
}

// A box as fractions of the picture: left, top, right, bottom.
struct Area {
    float x0, y0, x1, y1;
};

// Colours (4 bits a channel) that each cover at least 0.3% of the area: the
// office's wood, walls, floor tiles, chairs and screens each count once.
int DistinctColours(const Png& png, Area a) {
    std::map<int, int> counts;
    int total = 0;
    for (int y = static_cast<int>(a.y0 * png.height); y < static_cast<int>(a.y1 * png.height);
         ++y) {
        for (int x = static_cast<int>(a.x0 * png.width); x < static_cast<int>(a.x1 * png.width);
             ++x) {
            const Png::Pixel p = png.at(x, y);
            ++counts[(p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4)];
            ++total;
        }
    }
    int distinct = 0;
    for (const auto& [colour, n] : counts) distinct += n * 1000 >= total * 3 ? 1 : 0;
    return distinct;
}

// Glyphs: strong light and dark pixels side by side, many times along the rows.
struct Ink {
    int light = 0;
    int dark = 0;
    int edges = 0;  // light <-> dark steps along rows
};

Ink InkIn(const Png& png, Area a) {
    Ink ink;
    for (int y = static_cast<int>(a.y0 * png.height); y < static_cast<int>(a.y1 * png.height);
         ++y) {
        int last = 0;
        for (int x = static_cast<int>(a.x0 * png.width); x < static_cast<int>(a.x1 * png.width);
             ++x) {
            const float l = png.at(x, y).luma();
            const int kind = l > 0.8f ? 1 : (l < 0.3f ? -1 : 0);
            ink.light += kind == 1;
            ink.dark += kind == -1;
            if (kind != 0 && last != 0 && kind != last) ++ink.edges;
            if (kind != 0) last = kind;
        }
    }
    return ink;
}

class GameScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Display().ok()) GTEST_SKIP() << Display().reason();
        dir_ = fs::temp_directory_path() / "deskbound-shots";
        dir_ += std::to_string(getpid());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the game in its window; true when it wrote the picture.
    bool Run(const std::string& arguments, const fs::path& png) {
        // Built with the sanitizers, the game would fail its run on the
        // display libraries' own one-off allocations (the system's D-Bus, a
        // GL driver unloaded at exit); its leaks are checked headless.
        std::ostringstream command;
        command << "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '"
                << DESKBOUND_BINARY << "' --seed 4 --store-dir '" << (dir_ / "store").string()
                << "' " << arguments << " --screenshot '" << png.string() << "' > '"
                << (dir_ / "log.txt").string() << "' 2>&1";
        const int status = std::system(command.str().c_str());
        if (status != 0) {
            std::ifstream log(dir_ / "log.txt");
            ADD_FAILURE() << "deskbound exited with " << status << ":\n" << log.rdbuf();
        }
        return status == 0 && fs::exists(png);
    }

    // A copy of the shipped data with game_stats fields replaced.
    fs::path Data(const std::string& name, const std::map<std::string, int>& stats) {
        const fs::path data = dir_ / name;
        fs::copy(DESKBOUND_TEST_DATA_DIR, data, fs::copy_options::recursive);
        std::ifstream in(data / "game_stats.json");
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(in);
        for (const auto& [key, value] : stats) json[key] = value;
        std::ofstream(data / "game_stats.json") << json.dump(4);
        return data;
    }

    // Runs a script in the window, a fresh store each time.
    Png Shot(const std::string& name, const std::string& script, int frames,
             const std::string& extra = "") {
        fs::remove_all(dir_ / "store");
        fs::create_directories(dir_ / "store");
        std::ofstream(dir_ / (name + ".txt")) << script;
        std::ostringstream arguments;
        arguments << "--frames " << frames << " --script '" << (dir_ / (name + ".txt")).string()
                  << "' " << extra;
        const fs::path shot = dir_ / (name + ".png");
        if (!Run(arguments.str(), shot)) return {};
        return Read(shot);
    }

    fs::path dir_;
};

// Pixels in an area within `tolerance` (per channel, 0..255) of a colour.
int CountNear(const Png& png, Area a, Png::Pixel colour, int tolerance) {
    int n = 0;
    for (int y = static_cast<int>(a.y0 * png.height); y < static_cast<int>(a.y1 * png.height);
         ++y) {
        for (int x = static_cast<int>(a.x0 * png.width); x < static_cast<int>(a.x1 * png.width);
             ++x) {
            const Png::Pixel p = png.at(x, y);
            n += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                 std::abs(p.b - colour.b) <= tolerance;
        }
    }
    return n;
}

constexpr Png::Pixel kPaper{247, 245, 235};

TEST_F(GameScreenshots, TheMenuShowsItsOfficeAndItsTitle) {
    const fs::path shot = dir_ / "menu.png";
    ASSERT_TRUE(Run("--frames 30", shot));
    const Png png = Read(shot);
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    // The backdrop office, between the title and the buttons.
    EXPECT_GE(DistinctColours(png, {0.3f, 0.3f, 0.7f, 0.75f}), 8);
    // The title: light letters on the dark background.
    const Ink title = InkIn(png, {0.3f, 0.02f, 0.7f, 0.15f});
    EXPECT_GT(title.light, 2000);
    EXPECT_GT(title.dark, 2000);
    EXPECT_GT(title.edges, 100);
}

// One-second days and money to spare: the first CV comes at the end of the
// first day and is hired by the script, and nothing ends the game meanwhile.
TEST_F(GameScreenshots, AGameAfterAHireShowsTheOfficeAndTheMoney) {
    const fs::path data = dir_ / "data";
    fs::copy(DESKBOUND_TEST_DATA_DIR, data, fs::copy_options::recursive);
    {
        std::ifstream in(data / "game_stats.json");
        nlohmann::ordered_json stats = nlohmann::ordered_json::parse(in);
        stats["DayDurationInSeconds"] = 1;
        stats["InitialMoney"] = 5000;
        stats["MaxDaysWithNegativeMoney"] = 100;
        std::ofstream(data / "game_stats.json") << stats.dump(4);
    }
    std::ofstream(dir_ / "hire.txt") << "at 0.3 press play\nat 2.2 press cv-accept\n";
    const fs::path shot = dir_ / "game.png";
    std::ostringstream arguments;
    arguments << "--frames 180 --data '" << data.string() << "' --script '"
              << (dir_ / "hire.txt").string() << "'";
    ASSERT_TRUE(Run(arguments.str(), shot));
    const Png png = Read(shot);
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    EXPECT_GE(DistinctColours(png, {0.3f, 0.25f, 0.7f, 0.85f}), 8);
    // "$ 5000" or so along the top bar: white glyphs on its dark blue.
    const Ink money = InkIn(png, {0.0f, 0.0f, 0.3f, 0.1f});
    EXPECT_GT(money.light, 800);
    EXPECT_GT(money.dark, 4000);
    EXPECT_GT(money.edges, 40);
}

// Paused: the card with its title and three buttons in the middle, the
// office dimmed under its shade.
TEST_F(GameScreenshots, ThePauseCardStandsOverTheDimmedOffice) {
    const Png png = Shot("pause", "at 0.3 press play\nat 0.8 press pause\n", 80);
    ASSERT_EQ(png.width, 1280);
    EXPECT_GT(CountNear(png, {0.35f, 0.2f, 0.65f, 0.8f}, kPaper, 12), 60000);
    const Ink title = InkIn(png, {0.35f, 0.2f, 0.65f, 0.33f});
    EXPECT_GT(title.dark, 1500);
    EXPECT_GT(title.edges, 40);
    // The top bar's white money glyphs are dimmed: nothing there is bright.
    EXPECT_LT(InkIn(png, {0.0f, 0.0f, 0.3f, 0.1f}).light, 50);
}

// The advert stand-in is the game's house card: marked, with a tip.
TEST_F(GameScreenshots, TheAdvertIsAHouseCardWithATip) {
    const fs::path data = Data(
        "lost",
        {{"DayDurationInSeconds", 1}, {"InitialMoney", -100}, {"MaxDaysWithNegativeMoney", 1}});
    const Png png = Shot("advert", "at 0.3 press play\n", 200, "--data '" + data.string() + "'");
    ASSERT_EQ(png.width, 1280);
    EXPECT_GT(CountNear(png, {0.22f, 0.23f, 0.78f, 0.77f}, kPaper, 12), 100000);
    EXPECT_GT(InkIn(png, {0.22f, 0.5f, 0.78f, 0.65f}).edges, 100);  // the tip
    // "Advertisement" in yellow, top left.
    EXPECT_GT(CountNear(png, {0.0f, 0.0f, 0.2f, 0.1f}, {255, 217, 77}, 40), 300);
}

}  // namespace
