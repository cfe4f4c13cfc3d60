#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Remembers the component of type T on one object, so that the pointer
// routing, which asks for it on every event, does not search the object's
// components each time. A found component is kept while it lives; a miss is
// kept until a component is added to or removed from the object.
template <class T>
class SiblingCache {
public:
    T* Get(const GameObject& go) const {
        if (T* hit = ref_.get()) return hit;
        const auto& comps = go.components();
        const std::uint64_t last = comps.empty() ? 0 : comps.back()->instanceId();
        if (comps.size() == count_ && last == lastId_) return nullptr;
        count_ = comps.size();
        lastId_ = last;
        T* found = go.GetComponent<T>();
        ref_ = found;
        return found;
    }

    void Reset() {
        ref_.Reset();
        count_ = std::numeric_limits<std::size_t>::max();
    }

private:
    mutable Ref<T> ref_;
    mutable std::size_t count_ = std::numeric_limits<std::size_t>::max();
    mutable std::uint64_t lastId_ = 0;
};

}  // namespace engine
