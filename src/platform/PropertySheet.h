// Property sheets of files, folders and drives, our own dialog.
//
// Emulates: the shell's "Properties" sheet. A file or folder shows its name, type, location, size
// (a folder: the total of its contents and the count of files and folders), modified and accessed
// times and its attributes (read-only, hidden, archive, system), which can be changed; OK writes
// changed attributes back. A drive ("X:\") shows its label, type, file system, used and free space
// in bytes and a pie of used against free space. The dialog runs through ExecModal.
#pragma once

#include "WinError.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;

namespace Plat {

class TPropertySheet : public QDialog {
    Q_OBJECT
public:
    // Builds the sheet for a path; `error` gets 2/3 when it does not exist.
    TPropertySheet(const std::string& winPath, QWidget* parent, WinError& error);

    const std::string& Path() const { return path_; }
    bool IsDrive() const { return drive_; }
    uint64_t UsedBytes() const { return used_; }
    uint64_t FreeBytes() const { return free_; }
    // Writes the attribute boxes back when they changed (called on OK).
    WinError Apply();

private:
    std::string path_;
    bool drive_ = false;
    uint32_t attr_ = 0;
    uint64_t used_ = 0, free_ = 0;
    QCheckBox *readOnly_ = nullptr, *hidden_ = nullptr, *archive_ = nullptr, *system_ = nullptr;
};

// A pie of used (blue) against free (magenta) space with its legend colours.
class TSpacePie : public QWidget {
    Q_OBJECT
public:
    TSpacePie(uint64_t used, uint64_t free, QWidget* parent);
    QSize sizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    uint64_t used_, free_;
};

// Shows the sheet modally; OK applies it. 0, or the error of building or applying it.
WinError ShowPropertySheet(const std::string& winPath, QWidget* owner);

} // namespace Plat
