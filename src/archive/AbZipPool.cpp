// The save pool's workers and the writer's side of it.
#include "AbZipPool.h"
#include "AbCoders.h"

#include <algorithm>
#include <chrono>

unsigned AbSaveWorkers = 0;

unsigned AbSaveWorkerCount() {
    if (AbSaveWorkers) return AbSaveWorkers;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

TAbSavePool::TAbSavePool(const TAbItemSettings& settings, const std::vector<TAbZipItem*>& items,
                         unsigned workers)
    : settings_(settings) {
    for (TAbZipItem* item : items) {
        auto job = std::make_unique<TJob>();
        job->Item = item;
        job->DiskFileName = item->DiskFileName;
        job->Fields = *item;
        job->Seed = AbDrawHeaderSeed();
        jobs_.push_back(std::move(job));
    }
    workers = std::max(1u, workers);
    window_ = size_t(workers) * 2; // set before any worker reads it
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

TAbSavePool::~TAbSavePool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void TAbSavePool::Work() {
    TAbCoders coders;
    for (;;) {
        TJob* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock,
                          [&] { return stop_ || (started_ < jobs_.size() && started_ < taken_ + window_); });
            if (stop_) return;
            job = jobs_[started_++].get();
        }
        Compress(*job, coders);
        {
            std::lock_guard lock(mutex_);
            job->Finished = true;
        }
        changed_.notify_all();
    }
}

void TAbSavePool::Compress(TJob& job, TAbCoders& coders) {
    try {
        job.Data = std::make_unique<TAbVirtualMemoryStream>();
        job.Data->SetMaxMemToUse(MemoryPerItem);
        auto progress = [&](uint64_t done, uint64_t size) {
            job.Size = size;
            job.Done = done;
            if (stop_) throw EAbUserAbort();
        };
        TAbZipHelper(settings_, coders, job.DiskFileName, job.Fields, *job.Data, job.Seed, progress)
            .Execute();
        job.Data->Seek(0, 0);
    } catch (...) {
        job.Data.reset();
        job.Error = std::current_exception();
    }
}

TAbSavePool::TJob& TAbSavePool::Next(const TAbZipHelper::TProgress& tick) {
    if (taken_ > 0) jobs_[taken_ - 1]->Data.reset(); // the writer is done with it
    TJob& job = *jobs_.at(taken_);
    try {
        for (;;) {
            bool finished = false;
            {
                std::unique_lock lock(mutex_);
                finished =
                    changed_.wait_for(lock, std::chrono::milliseconds(40), [&] { return job.Finished; });
            }
            if (tick && job.Size) tick(job.Done, job.Size);
            if (finished) break;
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        throw;
    }
    {
        std::lock_guard lock(mutex_);
        ++taken_;
    }
    changed_.notify_all();
    if (job.Error) std::rethrow_exception(job.Error);
    return job;
}
