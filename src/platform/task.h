#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "platform/coroutine.h"
#include "platform/routine.h"

namespace platform {

namespace detail {

template <class T>
struct TaskState {
    std::atomic<bool> done{false};
    std::optional<T> value;

    // Stores the result; may be called from another thread, once.
    void Set(T v) {
        value.emplace(std::move(v));
        done.store(true, std::memory_order_release);
    }
    bool IsDone() const { return done.load(std::memory_order_acquire); }
};

// Hands a new task coroutine to the current device's runner and lets it run on at once.
struct AdoptAwaiter {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) noexcept;  // returns false: keep running
    void await_resume() const noexcept {}
    PromiseBase* promise;
};

}  // namespace detail

// An awaitable result that arrives later (a portal answer, the analytics start). A Task is either
// a coroutine (co_return value) that the device runs on its main thread, or completed from
// outside through a TaskCompletion. Awaiting a Task from a routine checks for its result once per
// frame, on the main thread.
template <class T>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::PromiseBase {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        Task get_return_object() { return Task(state); }
        detail::AdoptAwaiter initial_suspend() noexcept { return {this}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(T v) { state->Set(std::move(v)); }
    };

    Task() : state_(std::make_shared<detail::TaskState<T>>()) {}
    // A task that is already complete.
    static Task FromResult(T v) {
        Task t;
        t.state_->Set(std::move(v));
        return t;
    }

    bool IsCompleted() const { return state_->IsDone(); }
    // The result; only valid once IsCompleted().
    const T& Result() const { return *state_->value; }

    bool await_ready() const noexcept { return state_->IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto state = state_;
        detail::WaitAwaiter w{&h.promise(), detail::WaitKind::Until, 0,
                              [state] { return state->IsDone(); }};
        w.await_suspend(h);
    }
    T await_resume() const { return *state_->value; }

  private:
    template <class>
    friend class TaskCompletion;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

// The producer side of a Task completed from outside a coroutine.
template <class T>
class TaskCompletion {
  public:
    TaskCompletion() : state_(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> GetTask() const { return Task<T>(state_); }
    // Completes the task; later calls are ignored.
    void SetResult(T v) {
        if (!state_->IsDone()) state_->Set(std::move(v));
    }
    bool IsCompleted() const { return state_->IsDone(); }

  private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace platform
