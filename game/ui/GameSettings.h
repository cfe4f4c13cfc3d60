#pragma once

#include <filesystem>
#include <string>

namespace game {

// Addresses and identifiers the presentation hands to the outside world. They
// come from data/settings.json only, so none is compiled into the game.
struct GameSettings {
    static constexpr const char* kFileName = "settings.json";

    // The page the credits buttons open, an http(s) address; empty for the
    // game's own credits card.
    std::string creditsAddress;
    // Where the game can be had, put into every shared result: an http(s)
    // address, or empty to share the result without one.
    std::string appStoreLink;
    // Scheme and host of the microblog's web-intent pages, no path
    // ("https://host"); the share page is this + "/intent/tweet".
    std::string microblogIntentBase;
    // Identifiers at the advertising service; printable, no spaces, not empty.
    std::string advertAppId;
    std::string advertBannerId;
    std::string advertInterstitialId;
    std::string advertRewardedVideoId;
    // Seconds the local advertising service takes to fill a request, 0..60.
    double advertLoadDelaySeconds = 0.0;
    // When set, the local advertising service answers every request with a failure.
    bool advertFailLoads = false;
    // The window's render quality: "auto" (chosen from the frame times) or
    // "lowest", "low", "medium", "high"; the --quality flag overrides it.
    std::string renderQuality = "auto";
};

// Reads dataDir/settings.json. Every field must be there, no unknown field is
// allowed, and each value must keep its rule. Throws TuningError with one line
// naming the file, the field and the rule, like the tuning records.
[[nodiscard]] GameSettings LoadGameSettings(const std::filesystem::path& dataDir);

}  // namespace game
