#pragma once

#include <future>

namespace platform {

// Whether this build may start threads of its own. The browser build runs on the page's one
// thread: what would go to a worker runs where it is waited for instead.
#ifdef __EMSCRIPTEN__
inline constexpr bool HAS_WORKER_THREADS = false;
#else
inline constexpr bool HAS_WORKER_THREADS = true;
#endif

// The launch policy for work handed to std::async: a thread of its own where there are threads,
// else run by the first wait for its result.
inline constexpr std::launch WORKER_LAUNCH =
    HAS_WORKER_THREADS ? std::launch::async : std::launch::deferred;

}  // namespace platform
