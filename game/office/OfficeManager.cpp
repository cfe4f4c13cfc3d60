/*
 * Answers the game's questions about the office and carries out its expansions, while the
 * generator holds the size and the fixtures. The generator is looked up anew for every query, and
 * once it is gone the answers become 0, an empty list or nullptr. Prices come from the OfficeStats
 * tables by office size, and free desks from comparing the desk list with the employee roster.
 */
#include "game/office/OfficeManager.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>

#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/WindowPoint.h"

namespace game {

namespace {

// The list getters return references, so their fallbacks must outlive the call; a temporary empty
// list would dangle.
const std::vector<engine::Ref<OfficeDesk>> kNoDesks;
const std::vector<engine::Ref<IdlePoint>> kNoIdles;
const std::vector<engine::Ref<WindowPoint>> kNoWindows;

// The entry at `index`, or the last one once the list is outgrown. Sizes are
// widened so that no index arithmetic can overflow.
int entryOrLast(const std::vector<int>& list, std::int64_t index) {
    assert(!list.empty() && "office lists hold at least one entry");
    // Where asserts are compiled out, an empty table reads as 0.
    if (list.empty()) return 0;
    const auto last = static_cast<std::int64_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

// Gives nullptr for an empty list and also when the drawn entry's object is gone; it does not draw
// again.
template <class T>
T* randomEntry(const std::vector<engine::Ref<T>>& list, engine::World& world) {
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX));
    return list[static_cast<std::size_t>(world.random().Range(0, count))].get();
}

}  // namespace

OfficeManager::OfficeManager(int initialSize, OfficeGenerator& officeGenerator,
                             const OfficeStats& officeStats)
    : officeGenerator(officeGenerator), officeStats(&officeStats) {
    // Goes to the generator directly, so OnExpansion is not raised for the starting size. Whoever
    // needs it reads it separately, as CameraManager::Init does by framing the office itself.
    officeGenerator.InitOffice(initialSize);
}

int OfficeManager::CurrentSize() const {
    const OfficeGenerator* generator = officeGenerator.get();
    return generator ? generator->CurrentSize() : 0;
}

const std::vector<engine::Ref<OfficeDesk>>& OfficeManager::DeskList() const {
    const OfficeGenerator* generator = officeGenerator.get();
    return generator ? generator->DeskList() : kNoDesks;
}

const std::vector<engine::Ref<IdlePoint>>& OfficeManager::IdleList() const {
    const OfficeGenerator* generator = officeGenerator.get();
    return generator ? generator->IdleList() : kNoIdles;
}

const std::vector<engine::Ref<WindowPoint>>& OfficeManager::WindowList() const {
    const OfficeGenerator* generator = officeGenerator.get();
    return generator ? generator->WindowList() : kNoWindows;
}

engine::Transform* OfficeManager::DoorPoint() const {
    const OfficeGenerator* generator = officeGenerator.get();
    return generator ? generator->DoorPoint() : nullptr;
}

// Priced by the size to be reached: at size 3 this reads entry 4, or entry 3 if the table has only
// four entries.
int OfficeManager::GetExpandCost() const {
    return entryOrLast(officeStats->officeExpansionPrices, std::int64_t{CurrentSize()} + 1);
}

int OfficeManager::GetExpandTarget() const {
    return entryOrLast(officeStats->officeExpansionMoneyTarget, std::int64_t{CurrentSize()} + 1);
}

// Uses the present size, without the + 1 of the expansion tables: size 3 reads entry 3.
int OfficeManager::GetDailyCost() const {
    return entryOrLast(officeStats->officeDailyCost, CurrentSize());
}

bool OfficeManager::TryExpand() {
    (void)CanPayExpandCost();
    // Paying comes before growing because the price depends on the current size: from size 3 it
    // charges entry 4, whereas after the growth it would charge entry 5.
    PayExpand();
    ExpandOffice();
    return true;
}

bool OfficeManager::CanPayExpandCost() const {
    const MoneyManager* money = GameMetaManager::Money();
    return money && money->CurrentMoney() >= GetExpandCost();
}

void OfficeManager::PayExpand() {
    const int cost = GetExpandCost();
    if (MoneyManager* money = GameMetaManager::Money()) money->RemoveMoney(cost, MoneyReason::Expansion);
    previousExpandCost_ = cost;
}

void OfficeManager::ExpandOffice() {
    if (OfficeGenerator* generator = officeGenerator.get()) generator->ExpandOffice();
    // Raised after the generator has counted the new step, so listeners read the new size, though
    // its desks are placed only later.
    NotifyOnExpansion();
}

void OfficeManager::NotifyOnExpansion() {
    OnExpansion.Raise();
}

// Goes by the length of the roster, not by the Filled flags. It can be negative: 3 desks and 5
// employees give -2.
int OfficeManager::GetEmptyDeskCount() const {
    const auto desks = static_cast<std::int64_t>(DeskList().size());
    const EmployeeManager* roster = GameMetaManager::Employee();
    const std::int64_t employees = roster ? roster->CurrentEmployees() : 0;
    return static_cast<int>(std::clamp<std::int64_t>(desks - employees, INT_MIN, INT_MAX));
}

OfficeDesk* OfficeManager::GetEmptyDesk() const {
    // A desk can be unfilled while its leaving owner is still on the roster. With 4 desks and 4
    // listed employees the count is 0, so no desk is offered even then.
    if (GetEmptyDeskCount() <= 0) return nullptr;
    for (const engine::Ref<OfficeDesk>& ref : DeskList()) {
        OfficeDesk* desk = ref.get();
        if (desk && !desk->Filled) return desk;
    }
    return nullptr;
}

IdlePoint* OfficeManager::GetRandomIdle() const {
    OfficeGenerator* generator = officeGenerator.get();
    return generator ? randomEntry(generator->IdleList(), generator->world()) : nullptr;
}

WindowPoint* OfficeManager::GetRandomWindow() const {
    OfficeGenerator* generator = officeGenerator.get();
    return generator ? randomEntry(generator->WindowList(), generator->world()) : nullptr;
}

}  // namespace game
