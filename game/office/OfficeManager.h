#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/OfficeStats.h"

namespace engine {
class Transform;
}

namespace game {

class IdlePoint;
class OfficeDesk;
class OfficeGenerator;
class WindowPoint;

// The game's view of the office: what growing costs, when it may grow, what
// a day costs, and who gets which desk, idle spot or window.
class OfficeManager {
public:
    // Builds steps 1 .. initialSize (>= 0) at once through the builder.
    // Both references must outlive this object (they live as long as the scene
    // and the run).
    OfficeManager(int initialSize, OfficeGenerator& officeGenerator,
                  const OfficeStats& officeStats);
    OfficeManager(const OfficeManager&) = delete;
    OfficeManager& operator=(const OfficeManager&) = delete;

    // Price paid for the latest expansion, money; 0 before the first.
    [[nodiscard]] int PreviousExpandCost() const { return previousExpandCost_; }
    // Raised once per expansion, after the office has grown.
    engine::Event<> OnExpansion;

    // Views of the builder, read at the moment of the call.
    [[nodiscard]] int CurrentSize() const;
    [[nodiscard]] const std::vector<engine::Ref<OfficeDesk>>& DeskList() const;
    [[nodiscard]] const std::vector<engine::Ref<IdlePoint>>& IdleList() const;
    [[nodiscard]] const std::vector<engine::Ref<WindowPoint>>& WindowList() const;
    // Where hires appear and leavers go; nullptr before step 2.
    [[nodiscard]] engine::Transform* DoorPoint() const;

    // Money to grow from the current size to the next: the entry at size + 1,
    // or the last entry once the list is outgrown.
    [[nodiscard]] int GetExpandCost() const;
    // Money that must be held at a day's end to grow, indexed like the price.
    [[nodiscard]] int GetExpandTarget() const;
    // Money charged per day at the current size: the entry at size, or the last.
    [[nodiscard]] int GetDailyCost() const;

    // Pays the price in full, whatever the balance, grows by one step and
    // raises OnExpansion. Always true.
    bool TryExpand();
    // Whether the balance covers the next price. Informative only: growth is
    // driven by the money target and never refused.
    [[nodiscard]] bool CanPayExpandCost() const;

    // Desks placed so far minus employees on the roster; may be <= 0.
    [[nodiscard]] int GetEmptyDeskCount() const;
    // The first unfilled desk in placement order, or nullptr when none is free.
    [[nodiscard]] OfficeDesk* GetEmptyDesk() const;
    // A uniformly drawn idle spot; nullptr while the office has none.
    [[nodiscard]] IdlePoint* GetRandomIdle() const;
    // A uniformly drawn window; nullptr while the office has none.
    [[nodiscard]] WindowPoint* GetRandomWindow() const;

private:
    void PayExpand();
    void ExpandOffice();
    void NotifyOnExpansion();

    int previousExpandCost_ = 0;
    engine::Ref<OfficeGenerator> officeGenerator;
    const OfficeStats* officeStats;
};

}  // namespace game
