#pragma once

namespace game {

// What employees earn, cost and ask for; one record per game.
struct EmployeeStats {
    // Money earned per second of work (one earning tick).
    int MoneyGenerated = 5;
    // Money lost per second while an employee smashes its computer.
    int MoneyLostRage = 5;
    // Money lost once when an employee jumps out of a window.
    int MoneyLostFly = 10;
    // Days away on an accepted holiday request; at least 1.
    int HolidayTime = 15;
    // Smallest pay raise asked for, in money (included); below MaxPayRaise.
    int MinPayRaise = 10;
    // Pay raise bound, in money (excluded): requests ask MinPayRaise..MaxPayRaise-1.
    int MaxPayRaise = 20;
    // Lowest starting happiness of a candidate, 0..1, not above maxInitialHappiness.
    float minInitialHappiness = 0.7f;
    // Highest starting happiness of a candidate, 0..1 (included).
    float maxInitialHappiness = 1.0f;
    // Money per unit of happiness: a CV costs happiness * moneyFactor, rounded up.
    float moneyFactor = 1.0f;
    // Probability 0..1 that the next request is a pay raise rather than holidays.
    float payRaiseProbability = 0.75f;
};

}  // namespace game
