// The extraction pool: the items of one extraction are decoded and written on worker threads while
// the extracting thread does everything that asks or decides (names, folders, overwrite questions,
// passwords) in list order. Each worker reads the archive through a file handle of its own. A file
// is put in its place only when the extracting thread takes its item, in list order: a replaced
// file goes in by a rename then, and a cancel removes every file of the items not yet taken, so a
// cancelled extraction leaves what the one-thread one leaves.
#pragma once

#include "AbUnzip.h"
#include "AbWorkers.h"

#include <atomic>
#include <deque>
#include <exception>

class TAbExtractPool {
public:
    struct TJob {
        TAbZipItem* Item = nullptr;
        std::string Target;
        bool MayExist = false;
        TAbItemData Data;
        TAbDecoded Decoded;
        std::exception_ptr Error; // the worker left nothing behind
        std::atomic<uint64_t> Done{0};
        bool Finished = false; // guarded by the workers' mutex
    };

    TAbExtractPool(const std::string& archive, unsigned workers);
    ~TAbExtractPool(); // stops the workers; removes the files of the items not taken
    TAbExtractPool(const TAbExtractPool&) = delete;
    TAbExtractPool& operator=(const TAbExtractPool&) = delete;

    size_t Window() const { return window_; }
    size_t InFlight() const { return jobs_.size(); }
    bool Writes(const std::string& target) const; // an item in flight goes to this name
    void Add(TAbZipItem& item, const std::string& target, bool mayExist, TAbItemData data);
    TAbZipItem& OldestItem() const { return *jobs_.front()->Item; }
    // Waits for the oldest item, giving `tick` its progress meanwhile (an exception from `tick`
    // stops the pool and passes on), and takes it: the caller puts its file in place or reports
    // its error. The job stays valid until the next call.
    TJob& TakeOldest(const std::function<void(uint64_t done, uint64_t size)>& tick);

private:
    void Work();
    void Decode(TJob& job, TAbStream& archive, TAbCoders& coders);

    std::string archive_;
    size_t window_;
    std::deque<std::unique_ptr<TJob>> jobs_; // in flight, oldest first; only the caller's thread changes it
    std::unique_ptr<TJob> taken_;
    std::deque<TJob*> queue_; // added, not yet started (guarded)
    TAbWorkers workers_;      // last: its threads stop before the members they use go
};
