// The Deflate and Inflate states and the buffers of one archive, kept from item to item: setting
// up a coder allocates and clears a few hundred kilobytes, which would cost more than coding a
// small file. A state is reset (not rebuilt) between items.
#pragma once

#include "AbExcept.h"

#include <zlib.h>

#include <new>
#include <vector>

struct TAbCoders {
    static constexpr size_t BufferSize = 65536;
    z_stream deflater{};
    int deflateLevel = -1; // -1: not set up
    z_stream inflater{};
    bool inflaterReady = false;
    std::vector<unsigned char> in = std::vector<unsigned char>(BufferSize);
    std::vector<unsigned char> out = std::vector<unsigned char>(BufferSize);

    // A deflater at `level`, reset for a new item.
    z_stream& Deflater(int level) {
        if (deflateLevel == level) {
            deflateReset(&deflater);
        } else {
            if (deflateLevel >= 0) deflateEnd(&deflater);
            deflater = z_stream{};
            deflateLevel = -1;
            if (deflateInit2(&deflater, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::bad_alloc();
            deflateLevel = level;
        }
        return deflater;
    }
    // An inflater for raw Deflate data, reset for a new item.
    z_stream& Inflater() {
        if (inflaterReady) {
            inflateReset(&inflater);
        } else {
            inflater = z_stream{};
            if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) throw EAbZipInflateBlock();
            inflaterReady = true;
        }
        return inflater;
    }
    ~TAbCoders() {
        if (deflateLevel >= 0) deflateEnd(&deflater);
        if (inflaterReady) inflateEnd(&inflater);
    }
};
