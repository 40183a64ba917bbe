// The search window's walk without its window: the results list in search mode reading a folder
// tree with name patterns, and each candidate put through the window's file test. Prints the number
// of files found on stderr, the found paths (one a line) on stdout.
//
// Usage: search_bench DIR MASKS [TEXT]   (a TEXT switches the content test on)
#include "FileListModel.h"
#include "SearchRules.h"
#include "WinPath.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_bench DIR MASKS [TEXT]\n");
        return 2;
    }
    TSearchCriteria criteria;
    if (argc > 3) {
        criteria.ByContent = true;
        criteria.Text = argv[3];
    }
    TFileListModel list;
    list.SetListDetails(TTreeListDetails{ldFiles});
    list.SetSearchMode(smSubDirectories);
    list.SetShowSystemFiles(true);
    int found = 0;
    list.OnAddFile = [&](TFileListModel&, Plat::TFindData& s, const std::string& path, bool& ok, uint32_t&) {
        ok = SearchFileMatches(criteria, s, path);
        if (ok) ++found;
    };
    list.SetDirAndMask(argv[2], argv[1]);
    for (int i = 0; i < list.Count(); ++i)
        std::fputs((list.EntryPath(i) + "\n").c_str(), stdout);
    std::fprintf(stderr, "%d\n", found);
    return 0;
}
