#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/EmployeeCVGenerationStats.h"
#include "game/core/EmployeeStats.h"
#include "game/core/GameStats.h"
#include "game/core/OfficeStats.h"
#include "game/core/Singleton.h"

namespace game {

class CameraManager;
class CVManager;
class EmployeeGenerator;
class EmployeeManager;
class MoneyManager;
class OfficeGenerator;
class OfficeManager;
class TimeManager;

// The root of a game scene: creates and owns the managers, settles every day,
// and ends the game when the money stayed negative for too long. Shares its
// object with the TimeManager and the CameraManager.
class GameMetaManager : public Singleton<GameMetaManager> {
public:
    static constexpr std::string_view kTypeName = "GameMetaManager";

    GameMetaManager();
    ~GameMetaManager() override;

    // Authored references, all set before the object is created (the scene
    // builder does it). The records outlive every scene.
    const GameStats* gameStats = nullptr;
    const EmployeeCVGenerationStats* cvGenerationStats = nullptr;
    // The office builder; its object must be created before this one.
    engine::Ref<OfficeGenerator> officeGenerator;
    const OfficeStats* officeStats = nullptr;
    const game::EmployeeStats* employeeStats = nullptr;
    // The employee spawner; none until the employees are part of the scene.
    engine::Ref<EmployeeGenerator> employeeGenerator;

    // Process-wide: they outlive a game scene, so every subscriber living in a
    // scene subscribes with itself as owner and removes itself when destroyed.
    static inline engine::Event<> OnLoseGame;
    static inline engine::Event<> OnUIButtonClicked;

    // Reached through the registered instance: each logs the missing-instance
    // warning and returns nullptr (or 0) when no coordinator is registered.
    [[nodiscard]] static OfficeManager* Office();
    [[nodiscard]] static MoneyManager* Money();
    [[nodiscard]] static EmployeeManager* Employee();
    [[nodiscard]] static TimeManager* Time();
    [[nodiscard]] static CVManager* CVs();
    [[nodiscard]] static CameraManager* Camera();
    // Settlements in a row that began with negative money, >= 0.
    [[nodiscard]] static int DaysWithNegativeMoney();
    // The lose limit in days, from GameStats.
    [[nodiscard]] static int MaxDaysWithNegativeMoney();

    // The daily settlement, subscribed to the day clock on the first frame.
    void OnDayPassed();
    // Any crossing from negative money to 0 or more clears the negative-day count.
    void OnMoneyChangeToPositive();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void NotifyOnLoseGame();

    std::unique_ptr<OfficeManager> office;
    std::unique_ptr<MoneyManager> money;
    std::unique_ptr<EmployeeManager> employees;
    engine::Ref<TimeManager> time;
    engine::Ref<CameraManager> cameraManager;
    std::unique_ptr<CVManager> cvs;
    int consecutiveDaysWithNegativeMoney = 0;
    engine::HandlerId rosterLoseHandler_;
};

}  // namespace game
