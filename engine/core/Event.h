#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine {

// Identifies one subscription, for Remove. 0 is never handed out.
struct HandlerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(HandlerId, HandlerId) = default;
};

// A multicast list of callbacks. Raise calls the handlers present when the raise
// began, in subscription order; adding or removing during a raise affects the
// next one. A handler added with an owner is never called once the owner has
// died, and is dropped from the list the next time a handler is added.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    HandlerId Add(Handler handler) { return add(nullptr, std::move(handler)); }

    HandlerId Add(LifetimeHandle owner, Handler handler) {
        return add(std::move(owner), std::move(handler));
    }

    template <HasLifetime Owner>
    HandlerId Add(const Owner& owner, Handler handler) {
        return add(owner.lifetime(), std::move(handler));
    }

    // Removes one subscription; false when it was not (or no longer) there.
    bool Remove(HandlerId id) {
        if (!id || !entries_) return false;
        auto& list = writable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == id) {
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    // Removes every subscription made with this owner.
    template <HasLifetime Owner>
    void RemoveAll(const Owner& owner) {
        if (!entries_) return;
        const Lifetime* key = owner.lifetime().get();
        std::erase_if(writable(), [key](const Entry& e) { return e.owner.get() == key; });
    }

    void Clear() { entries_.reset(); }

    void Raise(Args... args) {
        if (!entries_ || entries_->empty()) return;
        // Holding the list keeps it unchanged for this raise: changes copy it.
        const std::shared_ptr<const List> snapshot = entries_;
        for (const Entry& e : *snapshot) {
            if (e.owner && !e.owner->alive) continue;
            e.handler(args...);
        }
    }

    // Handlers that would be called by a raise now.
    [[nodiscard]] std::size_t Count() const {
        if (!entries_) return 0;
        std::size_t n = 0;
        for (const Entry& e : *entries_) n += (!e.owner || e.owner->alive) ? 1 : 0;
        return n;
    }

    // Subscriptions on the list, counting those whose owner has gone and that
    // no Add has dropped yet: what a subscriber that forgets to remove itself
    // leaves behind.
    [[nodiscard]] std::size_t HeldCount() const { return entries_ ? entries_->size() : 0; }

private:
    struct Entry {
        HandlerId id;
        LifetimeHandle owner;
        Handler handler;
    };
    using List = std::vector<Entry>;

    HandlerId add(LifetimeHandle owner, Handler handler) {
        auto& list = writable();
        std::erase_if(list, [](const Entry& e) { return e.owner && !e.owner->alive; });
        const HandlerId id{++lastId_};
        list.push_back(Entry{id, std::move(owner), std::move(handler)});
        return id;
    }

    // Copy on write: a raise in progress keeps reading its own snapshot.
    List& writable() {
        if (!entries_) {
            entries_ = std::make_shared<List>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<List>(*entries_);
        }
        return *entries_;
    }

    std::shared_ptr<List> entries_;
    std::uint64_t lastId_ = 0;
};

}  // namespace engine
