#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

#include "engine/core/Lifetime.h"

namespace engine {

// A checked reference to a scene object: it reads as none once the object is
// destroyed, so a reference kept across frames can never dangle.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}           // NOLINT: reads like assigning none
    Ref(T* object) : ptr_(object) {  // NOLINT: taking a reference is the common case
        if (object) life_ = object->lifetime();
    }
    Ref(T& object) : life_(object.lifetime()), ptr_(&object) {}  // NOLINT

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    // The object, or nullptr once it has been destroyed (or was never set).
    [[nodiscard]] T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }

    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }

    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    // Two references are equal when they name the same live object, or are both none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    LifetimeHandle life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
