// The special-folder window (TSpecialForm, "Windows Special Folder") and its shell namespace tree
// TSystemTreeView, opened by a drawer that shows a special folder instead of a directory.
//
// The tree starts at one root of the shell namespace (SpecialFolders.h). Real folders list their
// folders and files as the file windows would (hidden files, hidden types and barred drives left
// out); the virtual folders list their own items: the Desktop holds My Computer, Network
// Neighborhood, the Recycle Bin and the desktop folder's items; Drives the drives of the drive table
// that are not barred; Printers the printers Qt Print Support sees; Control Panel the desktop's
// settings programs; Network Neighborhood the remote drives and the desktop's network mounts;
// Favorites and Recent the bookmarked folders and the recently used files.
//
// Double-clicking an item opens it: a folder in a file window, a file (or a settings program)
// through the launcher. Nothing is handed to the desktop in any other way.
#pragma once

#include "SpecialFolders.h"

#include <QTreeWidget>
#include <string>

class TMainForm;

class TSystemTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TSystemTreeView(QWidget* parent = nullptr);

    bool ShowFiles = true;
    // Sets the root and lists its first level.
    void SetRootFolder(Plat::TRootFolder root);
    Plat::TRootFolder RootFolder() const { return root_; }
    // The host path of an item (empty for a virtual one).
    static std::string ItemHostPath(const QTreeWidgetItem* item);
    static bool ItemIsFolder(const QTreeWidgetItem* item);
    // Fills an item's children (once).
    void Populate(QTreeWidgetItem* item);

private:
    Plat::TRootFolder root_ = Plat::rfDesktop;
};

class TSpecialForm : public QWidget {
    Q_OBJECT
public:
    TSpecialForm(TMainForm& form, Plat::TRootFolder root);
    TSystemTreeView* SystemTreeView1;
    // Opens the item as a double-click does.
    void OpenItem(QTreeWidgetItem* item);

private:
    TMainForm& form_;
};

// Opens a drawer's special folder: "Dial Up Networking" (1) through the launcher, every other one in a
// special-folder window. Returns the window (null for Dial Up Networking).
TSpecialForm* OpenSpecialFolder(TMainForm& form, int index);
