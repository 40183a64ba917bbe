// The fuzz targets' check: a broken invariant ends the run as a crash, which libFuzzer reports and
// keeps as a reproducing input.
#pragma once

#include <cstdlib>

inline void Require(bool ok) {
    if (!ok) std::abort();
}
