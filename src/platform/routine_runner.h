#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine.h"
#include "platform/time.h"

namespace platform {

class Log;

// Drives the routines and tasks of one device. A routine runs up to its first wait when it is
// started; afterwards the frame loop resumes it in the routine phase (next frame, elapsed waits,
// wait-until, awaited tasks) or at the end of the frame.
class RoutineRunner {
  public:
    RoutineRunner(const Time& time, Log& log) : time_(time), log_(log) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // The runner of the current device.
    static RoutineRunner& Current();

    // Starts a routine owned by owner (may be none) and runs it to its first wait.
    RoutineHandle Start(Behaviour* owner, Routine routine);
    // Takes over a task coroutine that is about to run its first step.
    void Adopt(std::coroutine_handle<> handle, detail::PromiseBase& promise);
    // Stops one routine; a routine that is running right now stops at its next wait.
    void Stop(RoutineHandle handle);
    // Stops every routine that owner started.
    void StopAll(const Behaviour* owner);

    // The routine phase of a frame.
    void ResumeFrame();
    // The end-of-frame phase.
    void ResumeEndOfFrame();

    // Routines and tasks alive (running or waiting).
    int Count() const;
    // Routines alive that owner started.
    int CountOwnedBy(const Behaviour* owner) const;

    const Time& time() const { return time_; }

  private:
    friend struct detail::WaitAwaiter;
    void Resume(detail::RoutineEntry& e);
    void Sweep();
    void Finish(detail::RoutineEntry& e);

    const Time& time_;
    Log& log_;
    std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    uint64_t tick_ = 0;   // stamps each wait, so a phase resumes only waits made before it
    bool dirty_ = false;  // some entry is finished and awaits its sweep
    bool busy_ = false;   // inside a phase or a sweep: entries must not move
};

}  // namespace platform
