// The extraction pool's workers and the extracting thread's side of it.
#include "AbUnzPool.h"
#include "AbCoders.h"

#include "WinPath.h"

TAbExtractPool::TAbExtractPool(const std::string& archive, unsigned workers)
    : archive_(archive), window_(size_t(std::max(1u, workers)) * 2) {
    workers_.Start(std::max(1u, workers), [this] { Work(); });
}

TAbExtractPool::~TAbExtractPool() {
    // The workers are stopped first so that no job is in use. Then the output of each finished,
    // successful job that was never taken is discarded.
    workers_.Stop();
    for (auto& job : jobs_)
        if (job->Finished && !job->Error) DiscardDecoded(job->Decoded, job->Target);
}

bool TAbExtractPool::Writes(const std::string& target) const {
    // Every held job counts, finished or not, with names compared by Plat::SameName.
    for (auto& job : jobs_)
        if (Plat::SameName(job->Target, target)) return true;
    return false;
}

void TAbExtractPool::Add(TAbZipItem& item, const std::string& target, bool mayExist, TAbItemData data) {
    auto job = std::make_unique<TJob>();
    job->Item = &item;
    job->Target = target;
    job->MayExist = mayExist;
    job->Data = std::move(data);
    {
        // queue_ is shared with the workers and guarded by their mutex, while jobs_ owns the job
        // and keeps the order of adding.
        std::lock_guard lock(workers_.mutex);
        queue_.push_back(job.get());
    }
    jobs_.push_back(std::move(job));
    workers_.changed.notify_all();
}

void TAbExtractPool::Work() {
    // Each worker has its own coders and opens the archive on its first job, then reuses both for
    // later jobs.
    TAbCoders coders;
    std::unique_ptr<TAbFileStream> archive;
    for (;;) {
        TJob* job = nullptr;
        {
            std::unique_lock lock(workers_.mutex);
            workers_.changed.wait(lock, [&] { return workers_.Stopping() || !queue_.empty(); });
            // Once stopping, a worker returns even if jobs are still queued.
            if (workers_.Stopping()) return;
            job = queue_.front();
            queue_.pop_front();
        }
        try {
            if (!archive)
                archive = std::make_unique<TAbFileStream>(archive_, Plat::faccRead, Plat::fshReadWrite,
                                                          Plat::fcOpenExisting);
            Decode(*job, *archive, coders);
        } catch (...) {
            // The failure is stored in the job, so one bad item does not end the worker.
            job->Error = std::current_exception();
        }
        workers_.Finish(job->Finished);
    }
}

void TAbExtractPool::Decode(TJob& job, TAbStream& archive, TAbCoders& coders) {
    archive.Seek(int64_t(job.Data.start), 0);
    auto read = [&](unsigned char* buffer, size_t count) {
        if (archive.Read(buffer, count) != count) throw EAbInOutError(Plat::kErrHandleEof, archive_);
    };
    auto progress = [&](uint64_t done, uint64_t) {
        job.Done = done;
        // Progress records the bytes done and aborts decoding with EAbUserAbort once the pool is
        // stopping.
        if (workers_.Stopping()) throw EAbUserAbort();
    };
    auto decode = [&](TAbStream& out) {
        TAbItemDecoder(coders, *job.Item, std::move(job.Data), read, progress).Execute(out);
    };
    job.Decoded = DecodeToDisk(decode, job.Item->DosDateTime(), job.Target, job.MayExist);
}

TAbExtractPool::TJob&
TAbExtractPool::TakeOldest(const std::function<void(uint64_t done, uint64_t size)>& tick) {
    TJob& job = *jobs_.front();
    const uint64_t size = job.Item->CompressedSize;
    // The wait is for the oldest job, in the order of adding. tick reports its progress against
    // the compressed size and is skipped when that size is 0.
    workers_.Await(job.Finished, [&] {
        if (tick && size) tick(job.Done, size);
    });
    // taken_ owns the returned job, keeping it alive until the next call.
    taken_ = std::move(jobs_.front());
    jobs_.pop_front();
    return *taken_;
}
