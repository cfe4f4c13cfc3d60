// settings.json replaced by the input, through the game's loader.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Url.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/TuningError.h"
#include "game/ui/GameSettings.h"

namespace {

// Rechecks settings that loaded without an exception. The first broken rule ends the process
// through Finding, so the rules after it are not reached.
void CheckAccepted(const game::GameSettings& s) {
    const auto require = [](bool ok, const char* rule) {
        if (!ok) fuzz::Finding("the loader accepted settings that break a rule", rule);
    };
    require(engine::Url::IsWebAddress(s.creditsAddress), "creditsAddress is a web address");
    require(engine::Url::IsWebAddress(s.appStoreLink), "appStoreLink is a web address");
    require(engine::Url::IsWebAddress(s.microblogIntentBase),
            "microblogIntentBase is a web address");
    // Accepts one or more bytes from 0x21 to 0x7e, so a space, a control character or any byte of
    // a multi-byte UTF-8 character fails.
    const auto identifier = [](const std::string& id) {
        if (id.empty()) return false;
        for (const unsigned char c : id) {
            if (c <= ' ' || c >= 0x7f) return false;
        }
        return true;
    };
    require(identifier(s.advertAppId), "advertAppId is an identifier");
    require(identifier(s.advertBannerId), "advertBannerId is an identifier");
    require(identifier(s.advertInterstitialId), "advertInterstitialId is an identifier");
    require(identifier(s.advertRewardedVideoId), "advertRewardedVideoId is an identifier");
    // Both ends are allowed, and NaN fails because its comparisons are false.
    require(s.advertLoadDelaySeconds >= 0.0 && s.advertLoadDelaySeconds <= 60.0,
            "advertLoadDelaySeconds in 0..60");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchDataDir& dir = fuzz::Scratch();
    // The input must be on disk before the loader reads the directory. Put truncates the file, so
    // nothing of a longer earlier input remains, and the full path is kept because error messages
    // must begin with it.
    const std::string file = dir.Put(game::GameSettings::kFileName, data, size).string();
    try {
        CheckAccepted(game::LoadGameSettings(dir.path()));
    } catch (const game::TuningError& e) {
        fuzz::CheckErrorLine(e.what(), file + ": ");
    } catch (const std::exception& e) {
        fuzz::ToleratedFinding("foreign-exception",
                               "the loader threw something other than its error", e.what());
    }
    return 0;
}
