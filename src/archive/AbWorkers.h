// The worker threads of the save and extraction pools: one lock and one condition for what a pool
// shares with its workers, a stop flag, and the calling thread's wait for one job.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Worker threads of saves and extractions: 0 takes THISTLE_ZIP_THREADS from the environment when it
// is set, else one per core (at most four); 1 does all the work on the calling thread.
extern unsigned AbWorkerThreads;
unsigned AbWorkerCount();

class TAbWorkers {
public:
    TAbWorkers() = default;
    ~TAbWorkers() { Stop(); }
    TAbWorkers(const TAbWorkers&) = delete;
    TAbWorkers& operator=(const TAbWorkers&) = delete;

    void Start(unsigned count, const std::function<void()>& work);
    // Sets the stop flag, wakes every worker and waits for them (a pool calls it before the
    // members its workers use go away).
    void Stop();
    bool Stopping() const { return stop_; }
    // Sets a job's finished flag under the lock and wakes the waiting thread.
    void Finish(bool& finished);
    // Waits until `finished` is set, calling `tick` about every 40 ms and once at the end; an
    // exception from `tick` stops the workers and passes on.
    void Await(const bool& finished, const std::function<void()>& tick);

    std::mutex mutex;
    std::condition_variable changed;

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};
