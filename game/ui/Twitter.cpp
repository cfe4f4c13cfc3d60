/*
 * Composes a message about the player's result and hands it to the browser as a share address.
 * ShareToTW takes the office size and days passed from the game's managers, ShareAddress wraps
 * ShareMessage in a query, and outcome_ keeps a sentence on how it went.
 */
#include "game/ui/Twitter.h"

#include <fmt/format.h>

#include "engine/core/Url.h"
#include "engine/core/UrlOpener.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/TimeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

Twitter::Twitter() : hashtag("#marketvane #game #forgedinember #brickwhistle") {}

std::string Twitter::ShareMessage(int level, int days) const {
    const std::string result =
        fmt::format("I have reached the level {0} in {1} days. Can you beat me? ", level, days);
    // Without an address to give there is no "Get the Game:" line to end.
    if (appStoreLink.empty()) return result + "\n" + descriptionParam + "\n" + hashtag;
    return result + "\n" + descriptionParam + "\n" + "Get the Game:" + "\n" + appStoreLink + " " +
           hashtag;
}

std::string Twitter::ShareAddress(int level, int days) const {
    // The message needs escaping: a bare # would start the address's fragment and cut off the
    // hashtags.
    return intentBaseAddress + "/intent/tweet" +
           "?text=" + engine::Url::EscapeQuery(ShareMessage(level, days));
}

void Twitter::ShareToTW() {
    OfficeManager* office = GameMetaManager::Office();
    TimeManager* time = GameMetaManager::Time();
    engine::UrlOpener* opener = world().GetService<engine::UrlOpener>();
    if (!office || !time || !opener) {
        outcome_ = "Sharing is not available here.";
        return;
    }
    // The problem is read after Open, and success needs both a true result and no problem text.
    const bool handed = opener->Open(ShareAddress(office->CurrentSize(), time->DaysPassed()));
    const std::string_view problem = opener->lastProblem();
    outcome_ =
        handed && problem.empty()
            ? "Opened in your browser"
            : fmt::format("Not shared: {}.", problem.empty() ? "no browser answered" : problem);
}

}  // namespace game
