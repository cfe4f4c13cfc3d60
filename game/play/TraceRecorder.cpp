/*
 * Turns the events of a run into trace records. Some arrive through handlers, subscribed at Awake
 * or when a loaded scene turns out to hold a game; others are found by looking once a frame: scene
 * loads, opened addresses, and each watched employee's state, rage and removal. Money changes also
 * leave amounts behind that later hire, expansion and day_end records read, so the order in which
 * events arrive decides what those records say. The day_end record closes the day and clears its
 * amounts.
 */
#include "game/play/TraceRecorder.h"

#include <algorithm>

#include "engine/ads/AdClient.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/RequestAction.h"
#include "game/employees/State.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeCV.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"

namespace game {

using nlohmann::ordered_json;

// The stamp source captures this recorder and asks for its world only when a line is written, so
// nothing here touches the world during construction.
TraceRecorder::TraceRecorder(Trace::Sink sink)
    : trace_(std::make_unique<Trace>(std::move(sink), [this] {
          const engine::FrameClock& clock = world().clock();
          return Trace::Stamp{clock.time(), clock.frameCount(), currentDay()};
      })) {}

// Gives 0 outside a game, and also when the game's object has no TimeManager.
int TraceRecorder::currentDay() const {
    const GameMetaManager* g = game_.get();
    if (!g) return 0;
    const TimeManager* time = g->gameObject().GetComponent<TimeManager>();
    return time ? time->DaysPassed() : 0;
}

void TraceRecorder::Awake() {
    // The event belongs to the class rather than to an object in a scene, so the handler's handle
    // is kept and OnDestroy takes it off again.
    loseHandler_ = GameMetaManager::OnLoseGame.Add(*this, [this] {
        // The flag stays set until the next day_end record reports and clears it, while losses_
        // keeps counting over the whole run.
        lostThisDay_ = true;
        ++losses_;
        trace_->Record("lose", [&] { return ordered_json{{"days", currentDay()}}; });
    });
    // Activity is reported only by the local service; with another client, or none, the cast gives
    // null and no advert records are made.
    if (auto* ads = dynamic_cast<engine::LocalAdService*>(world().GetService<engine::AdClient>())) {
        ads->OnActivity().Add(*this, [this](engine::LocalAdService::Activity a) { onAdvert(a); });
    }
    if (auto* store = world().GetService<engine::KeyValueStore>()) {
        store->OnValueSet.Add(*this, [this](std::string_view key, int value) {
            trace_->Record("store", [&] { return ordered_json{{"key", key}, {"value", value}}; });
        });
    }
}

void TraceRecorder::OnDestroy() {
    GameMetaManager::OnLoseGame.Remove(loseHandler_);
}

void TraceRecorder::RecordPress(std::string_view button) {
    trace_->Record("press", [&] { return ordered_json{{"button", button}}; });
    // The listener hears of the press even when the trace has no sink and only counts.
    if (pressListener_) pressListener_(button);
}

void TraceRecorder::RecordSound(std::string_view name) {
    trace_->Record("sound", [&] { return ordered_json{{"name", name}}; });
}

void TraceRecorder::Update() {
    engine::World& w = world();
    if (w.scenes().loadCount() != seenLoads_) {
        // Runs after the new scene's first-frame steps, so the coordinator has
        // wired its settlement and the day_end handler below comes after it.
        seenLoads_ = w.scenes().loadCount();
        // Written before the new game is attached, so the scene record comes ahead of whatever
        // that game's handlers report.
        trace_->Record("scene", [&] {
            return ordered_json{{"index", w.scenes().activeSceneIndex()}};
        });
        // All three describe the previous scene's game. They are emptied before the search, so a
        // scene without a game leaves nothing to poll.
        game_.Reset();
        seen_.clear();
        watching_.clear();
        if (GameMetaManager* g = w.FindObjectOfType<GameMetaManager>()) {
            ++gamesStarted_;
            attachToGame(*g);
        }
    }
    if (game_) pollEmployees();
    if (const auto* urls =
            dynamic_cast<const engine::RecordingUrlOpener*>(w.GetService<engine::UrlOpener>())) {
        // seenUrls_ is how many addresses have been written so far: with 3 written and 5 opened,
        // entries 3 and 4 are recorded now. It is not reset on a scene load.
        for (; seenUrls_ < urls->opened().size(); ++seenUrls_) {
            trace_->Record("open_url", [&] {
                return ordered_json{{"url", urls->opened()[seenUrls_]}};
            });
        }
    }
}

// Runs once for each scene load that brings a game. A manager that is absent is skipped, and its
// records simply do not appear.
void TraceRecorder::attachToGame(GameMetaManager& g) {
    game_ = g;
    if (MoneyManager* money = GameMetaManager::Money()) {
        money->OnMoneyChangeRecorded.Add(*this, [this](const MoneyChange& c) { onMoney(c); });
    }
    if (CVManager* cvs = GameMetaManager::CVs()) {
        cvs->OnCVAnswered.Add(*this, [this](bool accepted) {
            trace_->Record("cv_answer", [&] { return ordered_json{{"accepted", accepted}}; });
        });
        cvs->OnNewCVGenerated.Add(*this, [this, cvs] {
            // The event carries no data, so the details come from the pending CV; with none
            // pending, nothing is recorded.
            if (const EmployeeCV* cv = cvs->PendingCV()) {
                trace_->Record("cv", [&] {
                    return ordered_json{{"name", cv->Name()},
                                        {"happiness", cv->Happiness()},
                                        {"cost", cv->MoneyCost()}};
                });
            }
        });
    }
    if (OfficeManager* office = GameMetaManager::Office()) {
        // The price is the one onMoney stored from the last Expansion change, so the payment must
        // be reported before this event for the record to carry it.
        office->OnExpansion.Add(*this, [this, office] {
            trace_->Record("expansion", [&] {
                return ordered_json{{"size", office->CurrentSize()}, {"price", expansionPrice_}};
            });
        });
    }
    if (EmployeeManager* roster = GameMetaManager::Employee()) {
        roster->OnEmployeeCreated.Add(*this, [this, roster] {
            // The event does not say who was hired; the newcomer is taken to be the last in hire
            // order.
            const auto& hired = roster->HireOrder();
            if (hired.empty() || !hired.back()) return;
            const EmployeeController& e = *hired.back();
            // Stays -1 when the employee has no desk, or when there is no office generator to give
            // the desk list.
            int deskIndex = -1;
            const OfficeDesk* desk = roster->DeskOf(e);
            if (const OfficeGenerator* builder = game_ ? game_->officeGenerator.get() : nullptr) {
                const auto& desks = builder->DeskList();
                for (std::size_t i = 0; i < desks.size(); ++i) {
                    if (desk && desks[i].get() == desk) deskIndex = static_cast<int>(i);
                }
            }
            // Hire numbers start at 1: number n belongs to index n - 1 in the hire order, in seen_
            // and in watching_.
            const int number = roster->HireNumber(e);
            trace_->Record("hire", [&] {
                return ordered_json{
                    {"employee", number}, {"desk", deskIndex}, {"cost", lastHireCost_}};
            });
            watchEmployee(*hired.back(), number);
        });
    }
    if (TimeManager* time = GameMetaManager::Time()) {
        time->OnDayPassed.Add(*this, [this] { onDayEnd(); });
    }
}

// Starts watching every index up to this hire that has no slot yet. With 2 slots and number 4,
// indexes 2 and 3 are added and seen_ grows to 4, so a number that was passed over is watched as
// well. The loop needs the old size of seen_, so it must run before the resize.
void TraceRecorder::watchEmployee(EmployeeController& e, int number) {
    for (std::size_t i = seen_.size(); i < static_cast<std::size_t>(number); ++i) {
        watching_.push_back(i);
    }
    // The max keeps an already covered number from shrinking the list and dropping later
    // employees' slots.
    seen_.resize(std::max<std::size_t>(seen_.size(), static_cast<std::size_t>(number)));
    // The handlers hold this Ref and test it before each use, so a record falls back to 0 if the
    // employee is no longer there.
    engine::Ref<EmployeeController> ref(e);
    e.OnHolidayTaked.Add(*this, [this, number, ref](bool leaving) {
        if (leaving) {
            trace_->Record("holiday", [&] {
                return ordered_json{{"employee", number}, {"days", ref ? ref->RequestValue : 0}};
            });
        } else {
            trace_->Record("holiday_end", [&] { return ordered_json{{"employee", number}}; });
        }
    });
    if (EmployeeUIController* bubble = e.EmployeeUIController()) {
        // Subscribed after the controller's own handler, so the mood already
        // carries the answer's effect.
        bubble->OnRequestAnswered.Add(*this, [this, number, ref](bool accepted) {
            const EmployeeStateController* mood = ref ? ref->EmployeeStateController() : nullptr;
            trace_->Record("request_answer", [&] {
                return ordered_json{{"employee", number},
                                    {"accepted", accepted},
                                    {"happiness", mood ? mood->Happiness() : 0.0f}};
            });
        });
        bubble->OnFired.Add(*this, [this, number] {
            trace_->Record("fired", [&] { return ordered_json{{"employee", number}}; });
        });
        bubble->OnForceWork.Add(*this, [this, number] {
            trace_->Record("force_work", [&] { return ordered_json{{"employee", number}}; });
        });
    }
}

// Compares each watched employee with what was last noted in seen_ and records only the
// differences, so a change that comes and goes between two polls leaves no record.
void TraceRecorder::pollEmployees() {
    const EmployeeManager* roster = GameMetaManager::Employee();
    if (!roster) return;
    const auto& hired = roster->HireOrder();
    // Those removed are reported once and never looked at again: a long game
    // has hired many more than it still has.
    std::size_t kept = 0;
    // Entries to keep are copied to the front of the same list as it is read. With {0, 1, 2} and
    // employee 1 removed, it ends as {0, 2} with kept at 2; kept cannot pass the read position, so
    // no unread entry is overwritten.
    for (const std::size_t i : watching_) {
        // An index the hire order does not reach yet stays on the list for a later frame.
        if (i >= hired.size()) {
            watching_[kept++] = i;
            continue;
        }
        Seen& seen = seen_[i];
        const int number = static_cast<int>(i) + 1;
        const EmployeeController* e = hired[i].get();
        // A removed employee leaves an empty entry in the hire order. It is not copied to the kept
        // part, which ends its watching.
        if (!e) {
            if (!seen.gone) {
                trace_->Record("removed", [&] { return ordered_json{{"employee", number}}; });
            }
            seen.gone = true;
            continue;
        }
        watching_[kept++] = i;
        const EmployeeStateController* mood = e->EmployeeStateController();
        const State* state = mood ? mood->currentState() : nullptr;
        // Names are unique in a graph: the same state is the same name.
        if (state && state != seen.current && state->name() != seen.state) {
            const std::string& name = state->name();
            trace_->Record("state", [&] {
                return ordered_json{{"employee", number},
                                    {"from", seen.state},
                                    {"to", name},
                                    {"happiness", mood ? mood->Happiness() : 0.0f}};
            });
            // A state asks for something when one of its actions is a RequestAction. The request
            // record therefore directly follows the record of entering that state.
            const bool asks = state && std::any_of(state->actions.begin(), state->actions.end(),
                                                   [](const Action* a) {
                                                       return dynamic_cast<const RequestAction*>(a);
                                                   });
            if (asks) {
                const bool raise = e->NextRequest == EmployeeController::RequestType::PayRaise;
                trace_->Record("request", [&] {
                    return ordered_json{{"employee", number},
                                        {"kind", raise ? "pay_raise" : "holidays"},
                                        {"value", e->RequestValue}};
                });
            }
            // Changed only after the record above, which needs the old name for "from".
            seen.state = name;
        }
        // Remembering the pointer lets the next frame skip the name comparison while the state is
        // unchanged. Without a current state, the last one is kept.
        if (state) seen.current = state;
        // The roster's rage events name nobody, and the window's comes only
        // with the jump: the employee's own flag says who and which way.
        if (e->releasing() && !seen.raged) {
            // The flag is not cleared here, so each employee gives at most one rage record.
            seen.raged = true;
            trace_->Record("rage", [&] {
                return ordered_json{{"employee", number},
                                    {"path", e->raging() ? "smash" : "window"}};
            });
        }
    }
    // Cuts off the tail left over after the kept entries were moved forward.
    watching_.resize(kept);
}

void TraceRecorder::onAdvert(engine::LocalAdService::Activity activity) {
    using Activity = engine::LocalAdService::Activity;
    const char* action = "closed";
    switch (activity) {
        case Activity::Requested:
            action = "requested";
            break;
        case Activity::Loaded:
            action = "loaded";
            break;
        case Activity::Failed:
            action = "failed";
            break;
        case Activity::Shown:
            action = "shown";
            break;
        case Activity::Closed:
            action = "closed";
            break;
    }
    trace_->Record("advert", [&] { return ordered_json{{"action", action}}; });
}

// Notes the amounts that later records need, then records every change whatever its reason. Costs
// arrive as negative changes and are stored with the sign turned: a change of -50 becomes a price
// of 50.
void TraceRecorder::onMoney(const MoneyChange& c) {
    switch (c.reason) {
        case MoneyReason::Expansion:
            expanded_ = true;
            expansionPrice_ = static_cast<int>(-c.delta);
            // Only expansions and daily costs enter this sum. Hires stay out, so money_before in
            // the day_end record already has them taken off.
            settlementDelta_ += c.delta;
            break;
        case MoneyReason::DailyCost:
            dailyCost_ = static_cast<int>(-c.delta);
            settlementDelta_ += c.delta;
            break;
        case MoneyReason::Hire:
            lastHireCost_ = static_cast<int>(-c.delta);
            break;
        default:
            break;
    }
    trace_->Record("money", [&] {
        return ordered_json{
            {"delta", c.delta}, {"reason", MoneyReasonName(c.reason)}, {"balance", c.balance}};
    });
}

// Must run after the day's settlement, since it reads the balance that is left and works back.
// With 300 left after an expansion of 500 and a daily cost of 200, the sum is -700 and
// money_before is 300 + 700 = 1000.
void TraceRecorder::onDayEnd() {
    // Counts on across games, unlike the day in the stamp, which follows the current game.
    ++dayEnds_;
    const MoneyManager* money = GameMetaManager::Money();
    const OfficeManager* office = GameMetaManager::Office();
    const int after = money ? money->CurrentMoney() : 0;
    trace_->Record("day_end", [&] {
        return ordered_json{{"money_before", static_cast<long long>(after) - settlementDelta_},
                            {"money_after", after},
                            {"negative_days", GameMetaManager::DaysWithNegativeMoney()},
                            {"size", office ? office->CurrentSize() : 0},
                            {"expanded", expanded_},
                            {"price", expanded_ ? expansionPrice_ : 0},
                            {"daily_cost", dailyCost_},
                            {"lost", lostThisDay_}};
    });
    // These belong to one day and are cleared only after the record has used them; a sum left over
    // would be counted again in the next day's money_before.
    settlementDelta_ = 0;
    expansionPrice_ = 0;
    dailyCost_ = 0;
    expanded_ = false;
    lostThisDay_ = false;
}

}  // namespace game
