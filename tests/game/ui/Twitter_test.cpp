/*
 * Checks the message built from a level and a day count, its encoded copy in the web address, and
 * that sharing opens nothing when no game is running. Each test gets a fresh runtime and component
 * with fixed links. The static descriptionParam outlives a test, so a test that sets it clears it
 * again.
 */
#include "game/ui/Twitter.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/World.h"

namespace game {
namespace {

class TwitterTest : public testing::Test {
protected:
    TwitterTest() : share(runtime.world().CreateGameObject("Hud").AddComponent<Twitter>()) {
        share.appStoreLink = "https://store.test/app?id=1";
        share.intentBaseAddress = "https://blog.test";
    }
    // Must stay declared before share: members are built in this order, and share refers to a
    // component inside this runtime's world.
    engine::Runtime runtime;
    Twitter& share;
};

TEST_F(TwitterTest, MessageForLevelThreeAfterTwelveDays) {
    EXPECT_EQ(share.ShareMessage(3, 12),
              "I have reached the level 3 in 12 days. Can you beat me? \n"
              "\n"
              "Get the Game:\n"
              "https://store.test/app?id=1 #marketvane #game #forgedinember #brickwhistle");
    // Spaces become + and reserved characters lowercase percent codes, so "me? \n" turns into
    // me%3f+%0a.
    EXPECT_EQ(share.ShareAddress(3, 12),
              "https://blog.test/intent/tweet?text="
              "I+have+reached+the+level+3+in+12+days.+Can+you+beat+me%3f+%0a"
              "%0a"
              "Get+the+Game%3a%0a"
              "https%3a%2f%2fstore.test%2fapp%3fid%3d1+%23marketvane+%23game+%23forgedinember+"
              "%23brickwhistle");
}

TEST_F(TwitterTest, WithoutALinkTheMessageSkipsItsGetTheGameLine) {
    share.appStoreLink.clear();
    EXPECT_EQ(share.ShareMessage(3, 12),
              "I have reached the level 3 in 12 days. Can you beat me? \n"
              "\n"
              "#marketvane #game #forgedinember #brickwhistle");
}

TEST_F(TwitterTest, QueryHoldsNoRawSpaceLineBreakOrHash) {
    Twitter::descriptionParam = "Tabs\tand #tags, \"quotes\" & ünïcode";
    const std::string address = share.ShareAddress(-4, 2147483647);
    Twitter::descriptionParam.clear();
    // Skips the 6 characters of "?text=", as the address's own colon, slashes and question mark
    // would fail the loop below.
    const std::string query = address.substr(address.find("?text=") + 6);
    for (const char bad : {' ', '\n', '\r', '\t', '#', '&', '"', '?', '/', ':'}) {
        EXPECT_EQ(query.find(bad), std::string::npos) << "raw " << int(bad);
    }
    EXPECT_NE(query.find("level+-4+in+2147483647"), std::string::npos);
    EXPECT_NE(query.find("%c3%bc"), std::string::npos);  // UTF-8 bytes, lowercase hex
}

TEST_F(TwitterTest, WithoutAGameNothingIsOpened) {
    // The cast holds because the service just set is the recorder; it must be in place before
    // ShareToTW runs.
    auto& opener =
        static_cast<engine::RecordingUrlOpener&>(runtime.world().SetService<engine::UrlOpener>(
            std::make_unique<engine::RecordingUrlOpener>()));
    engine::ScopedLogCapture log;
    share.ShareToTW();
    EXPECT_TRUE(opener.opened().empty());
}

}  // namespace
}  // namespace game
