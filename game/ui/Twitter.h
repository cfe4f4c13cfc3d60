#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

// Shares the result of a lost game on the microblog: opens its web-intent page
// for a new post with the office level and the days played filled in. Lives on
// the HUD's object; only valid in the game scene.
class Twitter : public engine::Component {
public:
    // A line between the result and the store link; nothing sets it, so the
    // message carries an empty line there.
    static inline std::string descriptionParam;

    // Authored from the settings: where the game can be had (empty for
    // nowhere) and the microblog's scheme and host ("https://host").
    std::string appStoreLink;
    std::string intentBaseAddress;
    const std::string hashtag;

    Twitter();

    // Opens the share page through the world's URL opener (never a shell);
    // without a coordinator or an opener nothing happens.
    void ShareToTW();
    // What the last ShareToTW did, for the player: "Opened in your browser",
    // or why not. Empty before the first.
    [[nodiscard]] const std::string& outcome() const { return outcome_; }

    // The unescaped post. level: office steps, days: days played; any ints.
    [[nodiscard]] std::string ShareMessage(int level, int days) const;
    // The page to open: base + "/intent/tweet?text=" + the escaped message.
    [[nodiscard]] std::string ShareAddress(int level, int days) const;

private:
    std::string outcome_;
};

}  // namespace game
