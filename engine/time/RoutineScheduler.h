#pragma once

#include <cstdint>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

class FrameClock;

// Runs timed routines. Routines resume in the order they were started; a
// routine never resumes in the frame in which it suspended. Stopping destroys
// the coroutine frame at once, unless the routine is the one running right
// now, in which case it is destroyed as soon as it next suspends. An
// exception that escapes a routine (running out of memory) ends it and is
// thrown on from the call that resumed it (Start or ResumeDue).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine's first stretch inside this call. `owner` is an opaque
    // key (the owning component) for StopAll. Returns a handle that stays
    // valid (but names nothing) after the routine ends.
    RoutineHandle Start(const void* owner, Routine routine);

    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t RunningCount() const { return entries_.size() - stoppedCount_; }
    [[nodiscard]] bool HasRoutines(const void* owner) const;

    // The frame's routine step: resumes every routine whose wait is over.
    void ResumeDue();

    const FrameClock& clock() const { return clock_; }

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Routine::Handle handle;
        bool stopped = false;
    };

    void resume(std::size_t index);
    void markStopped(Entry& e);
    void compact();
    [[nodiscard]] bool isRunningNow(std::uint64_t id) const;

    const FrameClock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t lastId_ = 0;
    std::vector<std::uint64_t> running_;  // ids of the routines being resumed, innermost last
    std::size_t stoppedCount_ = 0;
};

}  // namespace engine
