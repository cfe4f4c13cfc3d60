#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// Scenes by build index. A scene is a function that builds its objects. A load
// asked for during a frame takes effect at the start of the next one.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    // buildIndex >= 0; registering an index again replaces its builder.
    void Register(int buildIndex, std::string name, Builder builder);
    [[nodiscard]] bool Has(int buildIndex) const;

    // Asks for a load; the last request in a frame wins. Unknown indices are
    // refused (false), leaving the current scene as it is.
    bool LoadScene(int buildIndex);

    // Build index of the scene on screen, -1 before the first load.
    [[nodiscard]] int activeSceneIndex() const { return active_; }
    [[nodiscard]] std::string activeSceneName() const;
    [[nodiscard]] std::optional<int> pendingLoad() const { return pending_; }
    // Loads carried out so far.
    [[nodiscard]] int loadCount() const { return loads_; }

private:
    friend class World;
    struct Entry {
        int index;
        std::string name;
        Builder builder;
    };
    const Entry* find(int buildIndex) const;

    std::vector<Entry> scenes_;
    std::optional<int> pending_;
    int active_ = -1;
    int loads_ = 0;
};

}  // namespace engine
