#include "game/ui/GameSettings.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Url.h"
#include "game/core/TuningError.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFields[] = {
    "creditsAddress",        "appStoreLink",           "microblogIntentBase",
    "advertAppId",           "advertBannerId",         "advertInterstitialId",
    "advertRewardedVideoId", "advertLoadDelaySeconds", "advertFailLoads"};

constexpr double kMaxLoadDelaySeconds = 60.0;

std::string Shown(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kMax = 60;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

class SettingsFile {
public:
    explicit SettingsFile(const std::filesystem::path& path) : label_(path.string()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) Fail("file not found");
        std::ifstream in(path, std::ios::binary);
        if (!in) Fail("cannot be opened");
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) Fail("cannot be read");
        try {
            root_ = Json::parse(text.str());
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            constexpr std::string_view kPrefix = "parse error ";
            if (const auto at = what.find(kPrefix); at != std::string::npos) {
                what = what.substr(at + kPrefix.size());
            }
            for (char& c : what) {
                if (c == '\n' || c == '\r') c = ' ';
            }
            Fail("invalid JSON " + what);
        }
        if (!root_.is_object()) Fail("must hold one JSON object with the settings");
        for (const auto& [key, value] : root_.items()) {
            bool known = false;
            for (const char* f : kFields) known = known || key == f;
            if (!known) Fail(key, "unknown field");
        }
        for (const char* f : kFields) {
            if (!root_.contains(f)) Fail(f, "missing (every field must be given)");
        }
    }

    [[noreturn]] void Fail(std::string_view message) const {
        throw TuningError(label_ + ": " + std::string(message));
    }
    [[noreturn]] void Fail(std::string_view field, std::string_view rule) const {
        Fail(std::string(field) + ": " + std::string(rule));
    }

    std::string Text(const char* field) const {
        const Json& v = root_.at(field);
        if (!v.is_string()) Fail(field, "must be a text (got " + Shown(v) + ")");
        return v.get<std::string>();
    }

    // Handed to a browser as one argument, so it must be a plain web address.
    std::string WebAddress(const char* field) const {
        std::string s = Text(field);
        if (!engine::Url::IsWebAddress(s)) {
            Fail(field, "must be an http or https address without spaces (got " +
                            Shown(root_.at(field)) + ")");
        }
        return s;
    }

    std::string SchemeAndHost(const char* field) const {
        std::string s = WebAddress(field);
        const std::size_t host = s.find("://") + 3;
        if (s.find_first_of("/?#", host) != std::string::npos) {
            Fail(field, "must be a scheme and host only, without a path, query or fragment (got " +
                            Shown(root_.at(field)) + ")");
        }
        return s;
    }

    std::string Identifier(const char* field) const {
        std::string s = Text(field);
        bool ok = !s.empty();
        for (const unsigned char c : s) ok = ok && c > ' ' && c < 0x7f;
        if (!ok) {
            Fail(field,
                 "must be a non-empty identifier of printable characters without spaces "
                 "(got " +
                     Shown(root_.at(field)) + ")");
        }
        return s;
    }

    double Seconds(const char* field, double max) const {
        const Json& v = root_.at(field);
        if (!v.is_number()) Fail(field, "must be a number of seconds (got " + Shown(v) + ")");
        const double d = v.get<double>();
        if (!(d >= 0.0 && d <= max)) {
            Fail(field, "must be within 0.." + Json(max).dump() + " (got " + Shown(v) + ")");
        }
        return d;
    }

    bool Flag(const char* field) const {
        const Json& v = root_.at(field);
        if (!v.is_boolean()) Fail(field, "must be true or false (got " + Shown(v) + ")");
        return v.get<bool>();
    }

private:
    std::string label_;
    Json root_;
};

}  // namespace

GameSettings LoadGameSettings(const std::filesystem::path& dataDir) {
    const SettingsFile file(dataDir / GameSettings::kFileName);
    GameSettings s;
    s.creditsAddress = file.WebAddress("creditsAddress");
    s.appStoreLink = file.WebAddress("appStoreLink");
    s.microblogIntentBase = file.SchemeAndHost("microblogIntentBase");
    s.advertAppId = file.Identifier("advertAppId");
    s.advertBannerId = file.Identifier("advertBannerId");
    s.advertInterstitialId = file.Identifier("advertInterstitialId");
    s.advertRewardedVideoId = file.Identifier("advertRewardedVideoId");
    s.advertLoadDelaySeconds = file.Seconds("advertLoadDelaySeconds", kMaxLoadDelaySeconds);
    s.advertFailLoads = file.Flag("advertFailLoads");
    return s;
}

}  // namespace game
