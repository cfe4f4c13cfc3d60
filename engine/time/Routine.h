#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;

// Suspends a routine for `seconds` of game time (>= 0). It resumes on the
// first frame whose time has reached the end of the wait, after the updates.
struct WaitForSeconds {
    float seconds;
};

// Suspends a routine until the next frame's routine step.
struct WaitForFrame {};

// A timed routine: a coroutine owned by a component and resumed by the
// runtime. Write one as a member returning Routine and start it with
// Component::StartRoutine; `co_await WaitForSeconds{t}` and
// `co_await WaitForFrame{}` suspend it.
class Routine {
public:
    enum class WaitKind : std::uint8_t { None, Frame, Seconds };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;  // game seconds, for WaitKind::Seconds
        std::uint64_t suspendedFrame = 0;
        RoutineScheduler* scheduler = nullptr;
        // What escaped the routine (running out of memory): the scheduler
        // passes it on to whoever resumed it once the routine is gone.
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w) noexcept;
        Awaiter await_transform(WaitForFrame) noexcept;
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names one started routine. 0 is never handed out.
struct RoutineHandle {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
