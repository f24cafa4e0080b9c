#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/coroutine.h"

namespace platform {

class Behaviour;
class RoutineRunner;

// What a suspended routine waits for. The runner resumes it when the wait is over.
struct WaitForSeconds {
    float seconds;  // game time, scaled by Time.timeScale
};
struct WaitForSecondsRealtime {
    float seconds;  // unscaled time
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until };

struct RoutineEntry;
struct PromiseBase;

// The awaiter for every wait kind: it records the wait on the routine's entry and suspends.
struct WaitAwaiter {
    PromiseBase* promise;
    WaitKind kind;
    double amount;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept;
    void await_resume() const noexcept {}
};

// Shared part of the promises of Routine and Task: the entry of the runner that drives the
// whole chain of nested routines, and the routine that awaits this one.
struct PromiseBase {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> parent;
    std::exception_ptr error;

    WaitAwaiter await_transform(WaitForSeconds w) {
        return {this, WaitKind::Seconds, static_cast<double>(w.seconds), {}};
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
        return {this, WaitKind::Realtime, static_cast<double>(w.seconds), {}};
    }
    WaitAwaiter await_transform(NextFrame) { return {this, WaitKind::NextFrame, 0, {}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {this, WaitKind::EndOfFrame, 0, {}}; }
    WaitAwaiter await_transform(WaitUntil w) {
        return {this, WaitKind::Until, 0, std::move(w.predicate)};
    }
    // Anything else (a nested Routine, a Task) brings its own awaiter.
    template <class T>
    T&& await_transform(T&& other) {
        return std::forward<T>(other);
    }

    void unhandled_exception() { error = std::current_exception(); }
};

// One running chain of routines as the runner sees it.
struct RoutineEntry {
    uint64_t id = 0;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    Behaviour* owner = nullptr;    // none for tasks, which belong to the device
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t yieldFrame = 0;
    std::function<bool()> predicate;
    bool done = false;
    bool stopped = false;
    bool running = false;
    PromiseBase* rootPromise = nullptr;
    RoutineRunner* runner = nullptr;
};

// Resumes the parent (if any) when a nested routine finishes; otherwise marks the chain done.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        if (p.parent) {
            p.entry->leaf = p.parent;
            return p.parent;
        }
        if (p.entry) p.entry->done = true;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// A routine: a coroutine that spans frames, started by a behaviour with StartCoroutine and owned
// by it. Inside, co_await WaitForSeconds{0.2f}, NextFrame{}, EndOfFrame{}, WaitUntil{...},
// another Routine (runs it to its end first) or a Task.
class [[nodiscard]] Routine {
  public:
    struct promise_type : detail::PromiseBase {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Awaiting a routine from another one runs it inside the same chain.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        promise_type& child = handle_.promise();
        child.entry = parent.promise().entry;
        child.parent = parent;
        child.entry->leaf = handle_;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

    // Hands the coroutine frame over (to the runner).
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// Identifies a started routine, for StopCoroutine. A default handle refers to none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace platform
