/*
 * Turns the settings file under the data directory into a GameSettings, refusing any value that
 * breaks its field's rule. LoadGameSettings builds one SettingsFile, whose base does the shared
 * record reading, then asks it for each field through the reader that holds that field's rule.
 * Those readers take the raw value, test it, and hand the field, the rule and the value found to
 * Fail when the test does not hold. Nothing is kept between calls, so the returned struct is the
 * whole result.
 */
#include "game/ui/GameSettings.h"

#include "engine/core/Url.h"
#include "engine/render/RenderQuality.h"
#include "game/core/JsonRecordFile.h"

namespace game {
namespace {

using Json = JsonRecordFile::Json;

// Upper end of the accepted load delay, itself allowed: 60 passes, 60.5 is refused.
constexpr double kMaxLoadDelaySeconds = 60.0;

// The settings' own kinds of value, on top of the shared record reader.
class SettingsFile : public JsonRecordFile {
public:
    // The names here must match the ones LoadGameSettings asks for, so a new setting needs an
    // entry in both places.
    explicit SettingsFile(const std::filesystem::path& path)
        : JsonRecordFile(path,
                         {"creditsAddress", "appStoreLink", "microblogIntentBase", "advertAppId",
                          "advertBannerId", "advertInterstitialId", "advertRewardedVideoId",
                          "advertLoadDelaySeconds", "advertFailLoads", "renderQuality"}) {}

    std::string Quality(const char* field) const {
        std::string s = Text(field);
        // Bare digits are ruled out before LevelNamed is asked, so "2" is refused whatever
        // LevelNamed makes of it.
        const bool named = s != "0" && s != "1" && s != "2" && s != "3" &&
                           engine::RenderQuality::LevelNamed(s).has_value();
        if (s != "auto" && !named) {
            Fail(field, "must be auto, lowest, low, medium or high (got " + Got(field) + ")");
        }
        return s;
    }

    // Handed to a browser as one argument, so it must be a plain web address.
    std::string WebAddress(const char* field) const {
        std::string s = Text(field);
        if (!engine::Url::IsWebAddress(s)) {
            Fail(field, "must be an http or https address without spaces (got " + Got(field) + ")");
        }
        return s;
    }

    // A web address, or empty for none.
    std::string OptionalWebAddress(const char* field) const {
        std::string s = Text(field);
        if (!s.empty() && !engine::Url::IsWebAddress(s)) {
            Fail(field, "must be empty or an http or https address without spaces (got " +
                            Got(field) + ")");
        }
        return s;
    }

    std::string SchemeAndHost(const char* field) const {
        std::string s = WebAddress(field);
        const std::size_t host = s.find("://") + 3;
        if (s.find_first_of("/?#", host) != std::string::npos) {
            Fail(field, "must be a scheme and host only, without a path, query or fragment (got " +
                            Got(field) + ")");
        }
        return s;
    }

    std::string Identifier(const char* field) const {
        std::string s = Text(field);
        bool ok = !s.empty();
        // Accepts bytes 0x21 to 0x7e, which leaves out spaces, control characters and each byte of
        // a non-ASCII UTF-8 character. An empty text never gets a say here, so ok starts from the
        // emptiness test.
        for (const unsigned char c : s) ok = ok && c > ' ' && c < 0x7f;
        if (!ok) {
            Fail(field,
                 "must be a non-empty identifier of printable characters without spaces "
                 "(got " +
                     Got(field) + ")");
        }
        return s;
    }

    double Seconds(const char* field, double max) const {
        const Json& v = root().at(field);
        if (!v.is_number()) Fail(field, "must be a number of seconds (got " + Shown(v) + ")");
        const double d = v.get<double>();
        // Written as a negated range so that a NaN, for which both comparisons are false, would be
        // refused as well.
        if (!(d >= 0.0 && d <= max)) {
            Fail(field, "must be within 0.." + Json(max).dump() + " (got " + Shown(v) + ")");
        }
        return d;
    }
};

}  // namespace

// Fields are checked in the order below, and the first one that breaks its rule ends the load, so
// a caller gets a complete struct or none.
GameSettings LoadGameSettings(const std::filesystem::path& dataDir) {
    const SettingsFile file(dataDir / GameSettings::kFileName);
    GameSettings s;
    s.creditsAddress = file.OptionalWebAddress("creditsAddress");
    s.appStoreLink = file.OptionalWebAddress("appStoreLink");
    s.microblogIntentBase = file.SchemeAndHost("microblogIntentBase");
    s.advertAppId = file.Identifier("advertAppId");
    s.advertBannerId = file.Identifier("advertBannerId");
    s.advertInterstitialId = file.Identifier("advertInterstitialId");
    s.advertRewardedVideoId = file.Identifier("advertRewardedVideoId");
    s.advertLoadDelaySeconds = file.Seconds("advertLoadDelaySeconds", kMaxLoadDelaySeconds);
    s.advertFailLoads = file.Bool("advertFailLoads");
    s.renderQuality = file.Quality("renderQuality");
    return s;
}

}  // namespace game
