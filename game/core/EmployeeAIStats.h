#pragma once

namespace game {

// Timing and mood tuning of an employee's behaviour.
struct EmployeeAIStats {
    // Seconds in a state before a request is due: drawn in [min, max] at every reset;
    // min not above max.
    float minRequestTime = 3.0f;
    float maxRequestTime = 10.0f;
    // Seconds in a state before the procrastination roll: drawn in [min, max];
    // min not above max.
    float minProcrastinateTime = 3.0f;
    float maxProcrastinateTime = 10.0f;
    // Happiness added when a request is accepted (the result is clamped to 0..1).
    float requestAcceptedHappiness = 0.3f;
    // Happiness removed on each refusal, without a lower clamp.
    float requestDeniedHappiness = 0.4f;
};

}  // namespace game
