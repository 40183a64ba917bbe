// The save pool: the new items of a save are compressed ahead of the writer on worker threads, each
// into a stream of its own, while the saving thread writes them into the archive in list order. The
// archive comes out byte for byte as a one-thread save writes it: an item's bytes depend only on its
// file, the save's settings and its header seed, and the seeds are drawn in list order up front.
//
// Memory stays bounded: at most two items per worker are compressed or waiting at a time, and each
// keeps at most MemoryPerItem bytes in memory (the rest goes to a swap file). Every event still comes from
// the saving thread, in list order: it reports the progress of the item it waits for.
#pragma once

#include "AbVMStrm.h"
#include "AbWorkers.h"
#include "AbZipHelp.h"

#include <atomic>
#include <exception>
#include <vector>

class TAbSavePool {
public:
    static constexpr size_t MemoryPerItem = 8u << 20;

    struct TJob {
        TAbZipItem* Item = nullptr;
        std::string DiskFileName;
        TAbZipDirectoryFileHeader Fields; // what compressing found; put into the item when taken
        TAbHeaderSeed Seed{};
        std::unique_ptr<TAbVirtualMemoryStream> Data;
        std::atomic<uint64_t> Done{0};
        std::atomic<uint64_t> Size{0};
        std::exception_ptr Error;
        bool Finished = false; // guarded by the workers' mutex
    };

    // `items` are the new items of the save in list order.
    TAbSavePool(const TAbItemSettings& settings, const std::vector<TAbZipItem*>& items, unsigned workers);
    ~TAbSavePool(); // stops the workers and waits for them
    TAbSavePool(const TAbSavePool&) = delete;
    TAbSavePool& operator=(const TAbSavePool&) = delete;

    // The next item in list order once it is compressed, its data read from the start. While it
    // waits, `tick` gets the bytes read so far; an exception from `tick` stops the pool and passes
    // on. The item's own failure is raised here. The job stays valid until the next call.
    TJob& Next(const TAbZipHelper::TProgress& tick);

private:
    void Work();
    void Compress(TJob& job, TAbCoders& coders);

    TAbItemSettings settings_;
    std::vector<std::unique_ptr<TJob>> jobs_;
    size_t window_ = 0;  // jobs in flight at most: compressing, or done and not yet taken
    size_t started_ = 0; // jobs handed to a worker (guarded)
    size_t taken_ = 0;   // jobs handed to the writer (guarded)
    TAbWorkers workers_; // last: its threads stop before the members they use go
};
