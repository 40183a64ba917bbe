// The save pool's workers and the writer's side of it.
#include "AbZipPool.h"
#include "AbCoders.h"

#include <algorithm>

TAbSavePool::TAbSavePool(const TAbItemSettings& settings, const std::vector<TAbZipItem*>& items,
                         unsigned workers)
    : settings_(settings) {
    // Each job copies the item's disk file name and header fields, so workers read only the job
    // and never the item; the seeds are drawn here, before any worker starts, so their order
    // follows the list and not thread timing.
    for (TAbZipItem* item : items) {
        auto job = std::make_unique<TJob>();
        job->Item = item;
        job->DiskFileName = item->DiskFileName;
        job->Fields = *item;
        job->Seed = AbDrawHeaderSeed();
        jobs_.push_back(std::move(job));
    }
    // A count of 0 is taken as 1; with 4 workers the window is 8, so at most 8 jobs are started
    // and not yet taken.
    workers = std::max(1u, workers);
    window_ = size_t(workers) * 2; // set before any worker reads it
    workers_.Start(workers, [this] { Work(); });
}

TAbSavePool::~TAbSavePool() {
    workers_.Stop();
}

void TAbSavePool::Work() {
    TAbCoders coders;
    for (;;) {
        TJob* job = nullptr;
        {
            std::unique_lock lock(workers_.mutex);
            workers_.changed.wait(lock, [&] {
                return workers_.Stopping() || (started_ < jobs_.size() && started_ < taken_ + window_);
            });
            // Stopping ends the worker even when jobs are left.
            if (workers_.Stopping()) return;
            job = jobs_[started_++].get();
        }
        Compress(*job, coders);
        workers_.Finish(job->Finished);
    }
}

void TAbSavePool::Compress(TJob& job, TAbCoders& coders) {
    try {
        job.Data = std::make_unique<TAbVirtualMemoryStream>();
        job.Data->SetMaxMemToUse(MemoryPerItem);
        auto progress = [&](uint64_t done, uint64_t size) {
            job.Size = size;
            job.Done = done;
            if (workers_.Stopping()) throw EAbUserAbort();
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
    workers_.Await(job.Finished, [&] {
        if (tick && job.Size) tick(job.Done, job.Size);
    });
    {
        std::lock_guard lock(workers_.mutex);
        // Raising taken_ under the lock and then notifying lets a worker blocked on the window
        // start the next job.
        ++taken_;
    }
    workers_.changed.notify_all();
    if (job.Error) std::rethrow_exception(job.Error);
    return job;
}
