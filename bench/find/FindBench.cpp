// Find first/next over one folder, printing one line per entry ("name size dostime") as the peer
// `find -printf '%f %s %T@\n'` does, so both sides do the same work: read the folder, stat every
// entry, format and write a line.
#include "Find.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: find_bench PATTERN\n");
        return 2;
    }
    static char buf[1 << 16];
    std::setvbuf(stdout, buf, _IOFBF, sizeof buf);
    Plat::TFindHandle h;
    Plat::TFindData d;
    Plat::WinError e = h.First(argv[1], d);
    if (e) {
        std::fprintf(stderr, "find_bench: error %u\n", e);
        return 1;
    }
    unsigned long long n = 0;
    do {
        std::printf("%s %llu %u %u\n", d.name.c_str(), static_cast<unsigned long long>(d.size), d.time, d.attr);
        ++n;
    } while ((e = h.Next(d)) == Plat::kErrSuccess);
    std::fprintf(stderr, "%llu\n", n);
    return e == Plat::kErrNoMoreFiles ? 0 : 1;
}
