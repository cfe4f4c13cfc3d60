/*
 * Keeps a list of scenes keyed by build index and records which one to load next. LoadScene only
 * sets pending_; World::LoadPendingScene later consumes it, sets active_ and runs the builder.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    for (Entry& e : scenes_) {
        if (e.index == buildIndex) {
            e.name = std::move(name);
            e.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::find(int buildIndex) const {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const Entry& e) { return e.index == buildIndex; });
    return it == scenes_.end() ? nullptr : &*it;
}

bool SceneManager::Has(int buildIndex) const {
    return find(buildIndex) != nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
    // World::LoadPendingScene uses the entry it finds without a null check, which relies on
    // unknown indices being turned away here.
    if (!Has(buildIndex)) return false;
    pending_ = buildIndex;
    return true;
}

std::string SceneManager::activeSceneName() const {
    const Entry* e = find(active_);
    return e ? e->name : std::string{};
}

}  // namespace engine
