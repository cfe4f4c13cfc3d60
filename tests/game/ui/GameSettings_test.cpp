/*
 * Checks that a settings file is either read in full or refused with a TuningError whose single
 * line names the file and what is wrong. Apart from the shipped file, the tests write their own
 * text into a temporary directory and load it from there. Each rejection case changes one field of
 * a valid document, so the refusal can only come from that change.
 */
#include "game/ui/GameSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/TuningError.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::HasSubstr;

// This has to stay a document the loader accepts, or the rejection cases would fail for the wrong
// reason. The JSON library makes an object of a braced list only if each element is a pair led by
// a string; otherwise it builds an array.
Json Valid() {
    return {{"creditsAddress", "https://credits.test/page"},
            {"appStoreLink", "https://store.test/app?id=1"},
            {"microblogIntentBase", "https://blog.test"},
            {"advertAppId", "app~1"},
            {"advertBannerId", "banner/1"},
            {"advertInterstitialId", "inter/1"},
            {"advertRewardedVideoId", "video/1"},
            {"advertLoadDelaySeconds", 0.5},
            {"advertFailLoads", false},
            {"renderQuality", "low"}};
}

// Owns a fresh directory for the length of one test, so tests running side by side do not share a
// settings file.
class SettingsDir {
public:
    SettingsDir() {
        std::string pattern = (fs::temp_directory_path() / "deskbound-settings-XXXXXX").string();
        // mkdtemp fills in the six X's inside the buffer it is given, so the string must be
        // writable and goes into dir_ only afterwards. ADD_FAILURE is used because the fatal
        // assertions return from the function, which does not compile in a constructor.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
    }
    ~SettingsDir() { fs::remove_all(dir_); }
    void Write(const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a load follows. A second Write replaces the first text.
        std::ofstream(dir_ / GameSettings::kFileName, std::ios::binary) << text;
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

TEST(GameSettings, ShippedFileLoads) {
    const GameSettings s = LoadGameSettings(DESKBOUND_TEST_DATA_DIR);
    // Only the form of the address and the presence of the id are checked, so the shipped values
    // may change without touching this test.
    EXPECT_THAT(s.microblogIntentBase, testing::StartsWith("https://"));
    EXPECT_FALSE(s.advertInterstitialId.empty());
    EXPECT_FALSE(s.advertFailLoads);
    // No stand-in address ships: the desktop's credits are the game's own card.
    EXPECT_EQ(s.creditsAddress, "");
}

TEST(GameSettings, ReadsEveryField) {
    SettingsDir dir;
    dir.Write(Valid().dump());
    const GameSettings s = LoadGameSettings(dir.path());
    // The text values all differ from one another, so two fields mixed up while loading would show
    // here.
    EXPECT_EQ(s.creditsAddress, "https://credits.test/page");
    EXPECT_EQ(s.appStoreLink, "https://store.test/app?id=1");
    EXPECT_EQ(s.microblogIntentBase, "https://blog.test");
    EXPECT_EQ(s.advertAppId, "app~1");
    EXPECT_EQ(s.advertBannerId, "banner/1");
    EXPECT_EQ(s.advertInterstitialId, "inter/1");
    EXPECT_EQ(s.advertRewardedVideoId, "video/1");
    EXPECT_DOUBLE_EQ(s.advertLoadDelaySeconds, 0.5);
    EXPECT_FALSE(s.advertFailLoads);
    EXPECT_EQ(s.renderQuality, "low");
}

// Empty addresses: the game's own credits card, and a shared result without a link.
TEST(GameSettings, AddressesMayBeLeftEmpty) {
    SettingsDir dir;
    Json j = Valid();
    // The keys stay in the document with an empty text. Leaving creditsAddress out altogether is
    // refused, as the Missing case shows.
    j["creditsAddress"] = "";
    j["appStoreLink"] = "";
    dir.Write(j.dump());
    const GameSettings s = LoadGameSettings(dir.path());
    EXPECT_EQ(s.creditsAddress, "");
    EXPECT_EQ(s.appStoreLink, "");
}

// One way to spoil the valid document. The test uses field both as the key to change and as part
// of the expected message, so each case names one.
struct BadCase {
    const char* name;
    const char* field;  // nullptr: remove nothing, use text
    Json value;         // replaces the field; null removes it
    const char* expected;
};

class GameSettingsRejects : public testing::TestWithParam<BadCase> {};

TEST_P(GameSettingsRejects, WithOneLineNamingFileAndField) {
    const BadCase& c = GetParam();
    Json j = Valid();
    // Null is the sign for removal, so a field that is present but null cannot be tried through
    // this table.
    if (c.value.is_null()) {
        j.erase(c.field);
    } else {
        // Assigning also adds a key that is not there: creditAddress joins the valid
        // creditsAddress and is then the only thing wrong.
        j[c.field] = c.value;
    }
    SettingsDir dir;
    dir.Write(j.dump());
    try {
        (void)LoadGameSettings(dir.path());
        FAIL() << "accepted";
    } catch (const TuningError& e) {
        const std::string what = e.what();
        // For appStoreLink the message must contain "settings.json: appStoreLink: " and, besides
        // that, the words of the case.
        EXPECT_THAT(what, HasSubstr("settings.json: " + std::string(c.field) + ": "));
        EXPECT_THAT(what, HasSubstr(c.expected));
        EXPECT_EQ(what.find('\n'), std::string::npos);
    }
}

// Near misses are refused, not converted: 1 is no flag and the text "1" is no number. The last
// argument names each test after its case, and GoogleTest needs those names unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameSettingsRejects,
    testing::Values(BadCase{"Missing", "creditsAddress", nullptr, "missing"},
                    BadCase{"Unknown", "creditAddress", "https://a.test", "unknown field"},
                    BadCase{"NotText", "appStoreLink", 5, "must be a text"},
                    BadCase{"NotWeb", "creditsAddress", "file:///etc/passwd", "http or https"},
                    BadCase{"SpaceInAddress", "appStoreLink", "https://a.test/x y",
                            "http or https"},
                    BadCase{"OptionLike", "creditsAddress", "--help", "http or https"},
                    BadCase{"BaseWithPath", "microblogIntentBase", "https://blog.test/intent",
                            "scheme and host"},
                    BadCase{"EmptyId", "advertAppId", "", "non-empty identifier"},
                    BadCase{"IdWithSpace", "advertInterstitialId", "a b", "non-empty identifier"},
                    BadCase{"NegativeDelay", "advertLoadDelaySeconds", -1, "within 0..60"},
                    BadCase{"DelayText", "advertLoadDelaySeconds", "1", "number of seconds"},
                    BadCase{"FailNotFlag", "advertFailLoads", 1, "true or false"},
                    BadCase{"UnknownQuality", "renderQuality", "ultra", "auto, lowest, low"},
                    BadCase{"QualityNumber", "renderQuality", 2, "renderQuality"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSettings, BrokenFilesNameTheFile) {
    SettingsDir dir;
    // Nothing has been written yet, so the directory is empty. The inner catch checks the message
    // and throws on, because EXPECT_THROW looks only at the type and must still see the exception.
    EXPECT_THROW(
        {
            try {
                (void)LoadGameSettings(dir.path());
            } catch (const TuningError& e) {
                EXPECT_THAT(e.what(), HasSubstr("settings.json: file not found"));
                throw;
            }
        },
        TuningError);
    // The text breaks off after the colon, so the parser meets the end where a value is due.
    dir.Write("{ \"creditsAddress\": ");
    try {
        (void)LoadGameSettings(dir.path());
        FAIL() << "accepted";
    } catch (const TuningError& e) {
        EXPECT_THAT(e.what(), HasSubstr("settings.json: invalid JSON"));
        // The one-line rule holds for syntax errors too, whatever the parser itself reports.
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace game
