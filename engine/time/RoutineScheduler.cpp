#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/time/FrameClock.h"

namespace engine {
namespace {
// Waits are measured to a microsecond, so that n fixed steps of d reach a wait
// of n * d although the float sums differ in their last bits.
constexpr double kWaitTolerance = 1e-6;
}  // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) noexcept {
    wait = WaitKind::Seconds;
    const double seconds = w.seconds > 0.0f ? static_cast<double>(w.seconds) : 0.0;
    resumeAt = scheduler->clock().time() + seconds;
    suspendedFrame = scheduler->clock().frameCount();
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForFrame) noexcept {
    wait = WaitKind::Frame;
    suspendedFrame = scheduler->clock().frameCount();
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    entries_.push_back(Entry{++lastId_, owner, h});
    const RoutineHandle handle{lastId_};
    resume(entries_.size() - 1);
    return handle;
}

void RoutineScheduler::resume(std::size_t index) {
    running_.push_back(entries_[index].id);
    Routine::Handle h = entries_[index].handle;
    h.resume();
    running_.pop_back();
    // The routine may have started others, so the vector may have moved.
    Entry& e = entries_[index];
    if (h.done() || e.stopped) {
        const std::exception_ptr failure = h.done() ? h.promise().failure : nullptr;
        if (!e.stopped) ++stoppedCount_;
        e.stopped = true;
        h.destroy();
        e.handle = {};
        if (failure) std::rethrow_exception(failure);
    }
}

void RoutineScheduler::markStopped(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    ++stoppedCount_;
    // A routine that stops itself (directly or through a handler it raised)
    // is still on the call stack: resume() destroys it when it suspends.
    if (!isRunningNow(e.id)) {
        e.handle.destroy();
        e.handle = {};
    }
}

bool RoutineScheduler::isRunningNow(std::uint64_t id) const {
    return std::find(running_.begin(), running_.end(), id) != running_.end();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_) {
        if (e.id == handle.value) {
            markStopped(e);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) markStopped(e);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.value && !e.stopped; });
}

bool RoutineScheduler::HasRoutines(const void* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == owner && !e.stopped; });
}

void RoutineScheduler::ResumeDue() {
    const std::uint64_t frame = clock_.frameCount();
    const double now = clock_.time() + kWaitTolerance;
    // Routines started during this step were appended and suspended this frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped) continue;
        const Routine::promise_type& p = e.handle.promise();
        if (p.suspendedFrame >= frame) continue;
        if (p.wait == Routine::WaitKind::Seconds && p.resumeAt > now) continue;
        resume(i);
    }
    compact();
}

void RoutineScheduler::compact() {
    if (stoppedCount_ == 0 || !running_.empty()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
    stoppedCount_ = static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }));
}

}  // namespace engine
