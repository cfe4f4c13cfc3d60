#pragma once

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/LocalAdService.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/MoneyReason.h"
#include "game/play/Trace.h"

namespace game {

class EmployeeController;
class GameMetaManager;
class State;

// Writes the trace of a run. It lives for the whole run (it survives scene
// loads) and, each time a game scene starts, subscribes to that game's
// managers; everything of a game it hears of becomes one record.
class TraceRecorder : public engine::Component {
public:
    explicit TraceRecorder(Trace::Sink sink);

    [[nodiscard]] Trace& trace() { return *trace_; }
    // Day ends over the whole run, for the run's stop conditions.
    [[nodiscard]] int dayEnds() const { return dayEnds_; }
    // Games lost so far.
    [[nodiscard]] int losses() const { return losses_; }
    // Game scenes started so far.
    [[nodiscard]] int gamesStarted() const { return gamesStarted_; }

    // Records a press of the automatic or scripted player.
    void RecordPress(std::string_view button);
    // Hears of every press recorded (the window's recording keeps them).
    void SetPressListener(std::function<void(std::string_view button)> listener) {
        pressListener_ = std::move(listener);
    }
    // Records a sound that started; the headless audio device reports here.
    void RecordSound(std::string_view name);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void attachToGame(GameMetaManager& game);
    void watchEmployee(EmployeeController& employee, int number);
    void pollEmployees();
    void onAdvert(engine::LocalAdService::Activity activity);
    void onMoney(const MoneyChange& c);
    void onDayEnd();
    [[nodiscard]] int currentDay() const;

    std::unique_ptr<Trace> trace_;
    std::function<void(std::string_view)> pressListener_;
    engine::Ref<GameMetaManager> game_;
    int seenLoads_ = 0;
    std::size_t seenUrls_ = 0;
    int dayEnds_ = 0;
    int losses_ = 0;
    int gamesStarted_ = 0;
    // Gathered during one settlement, written with its day_end.
    long long settlementDelta_ = 0;
    int expansionPrice_ = 0;
    int dailyCost_ = 0;
    bool expanded_ = false;
    bool lostThisDay_ = false;
    int lastHireCost_ = 0;
    // What was last seen of each employee hired in this game, by hire number - 1.
    struct Seen {
        const State* current = nullptr;
        std::string state;
        bool raged = false;
        bool gone = false;
    };
    std::vector<Seen> seen_;
    // Indices into seen_ of those not yet reported removed, in hire order.
    std::vector<std::size_t> watching_;
    engine::HandlerId loseHandler_;
};

}  // namespace game
