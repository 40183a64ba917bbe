// The pools' worker threads.
#include "AbWorkers.h"

#include <algorithm>
#include <chrono>

unsigned AbWorkerThreads = 0;

unsigned AbWorkerCount() {
    if (AbWorkerThreads) return AbWorkerThreads;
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
