// The pools' worker threads.
#include "AbWorkers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

// Starts a pool's worker threads, lets the calling thread wait on one job's flag while ticking,
// and stops them. Finish and Stop change shared state under the shared mutex before notifying;
// Stop then joins every thread and forgets them.
unsigned AbWorkerThreads = 0;

unsigned AbWorkerCount() {
    if (AbWorkerThreads) return AbWorkerThreads;
    if (const char* env = std::getenv("THISTLE_ZIP_THREADS")) {
        const int n = std::atoi(env);
        if (n > 0) return unsigned(std::min(n, 16));
    }
    // hardware_concurrency may report 0, so the clamp gives one to four threads; an environment
    // value is capped at 16 and ignored unless positive.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void TAbWorkers::Start(unsigned count, const std::function<void()>& work) {
    for (unsigned i = 0; i < count; ++i)
        threads_.emplace_back(work);
}

void TAbWorkers::Stop() {
    {
        std::lock_guard lock(mutex);
        stop_ = true;
    }
    changed.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

void TAbWorkers::Finish(bool& finished) {
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
}

void TAbWorkers::Await(const bool& finished, const std::function<void()>& tick) {
    try {
        for (bool done = false; !done;) {
            {
                std::unique_lock lock(mutex);
                done = changed.wait_for(lock, std::chrono::milliseconds(40), [&] { return finished; });
            }
            if (tick) tick();
        }
    } catch (...) {
        Stop();
        throw;
    }
}
