// Rows of a file list by name, and selecting them as a user does, for the main window's tests.
#pragma once

#include "TreeFILELIST.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// The row of the entry whose name, upper-cased, is `name`; -1 when none.
inline int RowOf(const TTreeFileList& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (Plat::UpperCase(list.EntryName(i)) == name) return i;
    return -1;
}

// Selects exactly the named entries; the first becomes the focused one.
inline void SelectRows(TTreeFileList& list, std::initializer_list<const char*> names) {
    list.ClearSelection();
    bool first = true;
    for (const char* n : names) {
        const int r = RowOf(list, n);
        ASSERT_GE(r, 0) << n << " is not listed";
        list.SetSelected(r, true);
        if (first) list.MakeCurrent(r);
        first = false;
    }
    list.UserSelectionChanged();
}
