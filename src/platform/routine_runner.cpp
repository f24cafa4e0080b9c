/*
 * Drives coroutine chains across frames. Each chain has one entry with its root, the innermost
 * routine to resume and its current wait; a co_await on a wait fills that entry, and ResumeFrame()
 * or ResumeEndOfFrame() resumes the leaf once the wait is over. Ended and stopped chains are only
 * marked, and Sweep() frees them when no walk over the entries is in progress. The frame count
 * must advance between ResumeFrame() calls, or suspended chains are skipped.
 */
#include "platform/routine_runner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/task.h"

namespace platform {

namespace {
// Tolerance for elapsed waits: a 0.2 s wait under a 1/60 s step must not miss its frame by a
// rounding error of the accumulated time.
constexpr double WAIT_EPSILON = 1e-6;
}  // namespace

namespace detail {

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    RoutineEntry* e = promise->entry;
    RoutineRunner* r = e->runner;
    // The awaiting routine may be nested, so the chain has to continue here and not at its root.
    e->leaf = h;
    e->kind = kind;
    e->yieldFrame = r->time_.frameCount;
    e->predicate = std::move(predicate);
    switch (kind) {
        case WaitKind::Seconds:
            e->until = r->time_.time + amount;
            break;
        case WaitKind::Realtime:
            e->until = r->time_.unscaledTime + amount;
            break;
        default:
            e->until = 0;
    }
    // A 0.2 s wait begun at time 10 falls due at 10.199999, so a clock that sums to just under
    // 10.2 still ends it.
    e->until -= WAIT_EPSILON;
    // The stamp lives in the entry's until for end-of-frame waits.
    if (kind == WaitKind::EndOfFrame) e->until = static_cast<double>(r->tick_);
}

// Registers the coroutine with the current device's runner and returns false, so it carries on at
// once instead of suspending. Later waits need the entry it gains here.
bool AdoptAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    RoutineRunner::Current().Adopt(h, *promise);
    return false;
}

}  // namespace detail

RoutineRunner& RoutineRunner::Current() {
    return Device::Current().routines;
}

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) {
        if (e->root) e->root.destroy();
    }
}

// Takes over the coroutine frame and runs its first step before returning, so the chain may
// already be done when the caller gets the handle. An empty routine yields an empty handle.
RoutineHandle RoutineRunner::Start(Behaviour* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<detail::RoutineEntry>();
    entry->id = nextId_++;
    entry->root = h;
    entry->leaf = h;
    entry->owner = owner;
    entry->runner = this;
    entry->rootPromise = &h.promise();
    // Must be set before the first step, because a wait reaches its entry through the promise.
    h.promise().entry = entry.get();
    // The entry keeps its heap address even if the first step starts more routines and entries_
    // reallocates.
    detail::RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Resume(e);
    return handle;
}

// Leaves the owner null and does not resume the coroutine, which is already executing when
// AdoptAwaiter calls this.
void RoutineRunner::Adopt(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
    auto entry = std::make_unique<detail::RoutineEntry>();
    entry->id = nextId_++;
    entry->root = handle;
    entry->leaf = handle;
    entry->runner = this;
    entry->rootPromise = &promise;
    promise.entry = entry.get();
    entries_.push_back(std::move(entry));
}

void RoutineRunner::Resume(detail::RoutineEntry& e) {
    // The old wait is cleared before resuming, since the next co_await writes its own into the
    // same entry.
    e.kind = detail::WaitKind::None;
    e.predicate = nullptr;
    e.running = true;
    e.leaf.resume();
    e.running = false;
    if (e.done) Finish(e);
    if (e.done || e.stopped) dirty_ = true;
}

// An uncaught exception from a nested routine is rethrown in its parent, so it ends up in the
// root's promise. Logging it here keeps it from breaking the frame's walk over the other chains.
void RoutineRunner::Finish(detail::RoutineEntry& e) {
    if (e.rootPromise && e.rootPromise->error) {
        try {
            std::rethrow_exception(e.rootPromise->error);
        } catch (const std::exception& ex) {
            log_.Error(std::string("Routine ended by an exception: ") + ex.what());
        } catch (...) {
            log_.Error("Routine ended by an exception");
        }
        e.rootPromise->error = nullptr;
    }
}

// A routine that stops itself still runs on to its next suspension; its frame is freed by a later
// sweep.
void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id && !e->done) {
            e->stopped = true;
            dirty_ = true;
        }
    }
    Sweep();
}

void RoutineRunner::StopAll(const Behaviour* owner) {
    // Adopted chains have a null owner, so a null argument must not match them.
    if (!owner) return;
    for (auto& e : entries_) {
        if (e->owner == owner && !e->done) {
            e->stopped = true;
            dirty_ = true;
        }
    }
    Sweep();
}

void RoutineRunner::Sweep() {
    // Erasing during a walk by index would shift the entries under it; the resume phases sweep by
    // themselves once their walk ends.
    if (!dirty_ || busy_) return;
    busy_ = true;
    bool anyRunning = false;
    for (auto& e : entries_) anyRunning = anyRunning || e->running;
    // A routine that is running right now cannot have its frame destroyed under it; it goes at
    // the next sweep after it has suspended.
    auto dead = [](const std::unique_ptr<detail::RoutineEntry>& e) {
        return (e->done || e->stopped) && !e->running;
    };
    for (auto& e : entries_) {
        if (dead(e) && e->root) {
            auto root = std::exchange(e->root, {});
            root.destroy();
        }
    }
    std::erase_if(entries_, dead);
    // Stays set while a routine runs, as that one may be stopped already and was passed over here.
    dirty_ = anyRunning;
    busy_ = false;
}

void RoutineRunner::ResumeFrame() {
    ++tick_;
    busy_ = true;
    const int64_t frame = time_.frameCount;
    // Routines started during this phase have already run their first step; they wait for a
    // later frame, so walking the entries that existed at the start is enough.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineEntry& e = *entries_[i];
        // A routine that suspended in frame 100 is first considered in frame 101, even for a wait
        // of zero seconds.
        if (e.done || e.stopped || e.running || e.yieldFrame >= frame) continue;
        bool ready = false;
        switch (e.kind) {
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::Seconds:
                ready = time_.time >= e.until;
                break;
            case detail::WaitKind::Realtime:
                ready = time_.unscaledTime >= e.until;
                break;
            case detail::WaitKind::Until:
                // An empty predicate counts as met.
                ready = !e.predicate || e.predicate();
                break;
            // End-of-frame waits are left to ResumeEndOfFrame().
            default:
                break;
        }
        if (ready) Resume(e);
    }
    busy_ = false;
    Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
    const double stamp = static_cast<double>(++tick_);
    busy_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineEntry& e = *entries_[i];
        if (e.done || e.stopped || e.running) continue;
        // If tick_ becomes 8 here, a wait stamped 7 resumes, even one made earlier in the same
        // frame. A wait made during this phase is stamped 8 and holds until the next one, so a
        // loop on EndOfFrame runs once per phase.
        if (e.kind == detail::WaitKind::EndOfFrame && e.until < stamp) Resume(e);
    }
    busy_ = false;
    Sweep();
}

// Ended or stopped chains that still await a sweep are not counted.
int RoutineRunner::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return !e->done && !e->stopped; }));
}

int RoutineRunner::CountOwnedBy(const Behaviour* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [owner](const auto& e) {
        return e->owner == owner && !e->done && !e->stopped;
    }));
}

}  // namespace platform
