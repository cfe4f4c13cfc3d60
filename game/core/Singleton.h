#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Base of a scene component of which the game keeps one registered instance,
// reachable from anywhere in the process. T names itself through a
// `static constexpr std::string_view kTypeName`.
template <class T>
class Singleton : public engine::Component {
public:
    // The registered instance, or nullptr once it is destroyed or before any
    // registered. Every call that finds none logs a warning; it never searches
    // the scene and never creates an instance.
    [[nodiscard]] static T* Instance() {
        if (T* instance = instance_.get()) return instance;
        engine::Log::Warning(std::string("Instancia de Singleton no inicializada: ") +
                             std::string(T::kTypeName));
        return nullptr;
    }

protected:
    // The first live instance registers; a later one is left unregistered and
    // untouched, and its derived creation step goes on regardless.
    void Awake() override {
        if (!instance_.get()) instance_ = engine::Ref<T>(static_cast<T*>(this));
    }

private:
    // A checked reference, so a destroyed instance reads as none.
    static inline engine::Ref<T> instance_;
};

}  // namespace game
