// Property sheets of files, folders and drives.
#include "PropertySheet.h"

#include "Drives.h"
#include "Find.h"
#include "HostPath.h"
#include "Modal.h"
#include "WinPath.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QVBoxLayout>

#include <filesystem>

namespace Plat {

namespace {

// The colours for used and free space, shared by the pie and the swatches.
const QColor kUsedColour(0, 0, 255), kFreeColour(255, 0, 255);

QString Bytes(uint64_t n) {
    // The English locale gives comma group separators, so 1234567 becomes "1,234,567 bytes".
    return QStringLiteral("%1 bytes").arg(QLocale(QLocale::English).toString(static_cast<qulonglong>(n)));
}

QString DriveTypeText(int type) {
    switch (type) {
    case dtRemovable:
        return QStringLiteral("Removable Disk");
    case dtFixed:
        return QStringLiteral("Local Disk");
    case dtRemote:
        return QStringLiteral("Network Drive");
    case dtCDRom:
        return QStringLiteral("CD-ROM Disc");
    case dtRamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown");
    }
}

// Total size and counts below a folder (links are not followed).
void FolderTotals(const std::string& host, uint64_t& bytes, uint64_t& files, uint64_t& folders) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error-code forms of the calls keep an unreadable entry from throwing. A failed step ends
    // the walk and keeps the totals counted so far. The root folder itself is not counted.
    for (auto it = fs::recursive_directory_iterator(host, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        // Links are counted neither as files nor as folders. The iterator does not descend into
        // linked folders without the follow option.
        if (it->is_symlink(e2)) continue;
        if (it->is_directory(e2)) {
            ++folders;
        } else if (it->is_regular_file(e2)) {
            ++files;
            bytes += it->file_size(e2);
        }
    }
}

// A small square in the given colour that marks a legend row.
QLabel* Swatch(const QColor& c) {
    auto* l = new QLabel;
    l->setFixedSize(12, 12);
    l->setStyleSheet(QStringLiteral("background:%1; border:1px solid black").arg(c.name()));
    return l;
}

} // namespace

TSpacePie::TSpacePie(uint64_t used, uint64_t free, QWidget* parent)
    : QWidget(parent), used_(used), free_(free) {
    setMinimumSize(120, 80);
}

void TSpacePie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: at 200×80, side = min(200,160) − 4 = 156. The disc box is then 156×78, half as tall
    // as it is wide, which makes it look tilted.
    int side = std::min(width(), height() * 2) - 4;
    QRectF box((width() - side) / 2.0, (height() - side / 2.0) / 2.0 - 4, side, side / 2.0);
    // A tilted disc: the edge below, then the used slice over the free one.
    double total = static_cast<double>(used_ + free_);
    // Qt measures angles in sixteenths of a degree. With 1 of 4 bytes used, usedSpan = 1440, which
    // is 90°. A zero total draws no used slice.
    int usedSpan = total > 0 ? static_cast<int>(360.0 * 16 * static_cast<double>(used_) / total) : 0;
    p.setPen(Qt::black);
    p.setBrush(kFreeColour.darker(160));
    // A darker ellipse shifted 8 pixels down, joined to the top by a rectangle starting at the
    // centre line, gives the disc its edge. The top face is then drawn over it.
    p.drawEllipse(box.translated(0, 8));
    p.fillRect(QRectF(box.left(), box.center().y(), box.width(), 8), kFreeColour.darker(160));
    p.setBrush(kFreeColour);
    p.drawEllipse(box);
    if (usedSpan > 0) {
        p.setBrush(kUsedColour);
        // The slice starts at 3 o'clock and runs counter-clockwise.
        p.drawPie(box, 0, usedSpan);
    }
}

TPropertySheet::TPropertySheet(const std::string& winPath, QWidget* parent, WinError& error)
    : QDialog(parent) {
    error = kErrSuccess;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Only "X:" or "X:\" counts as a drive. The third character, when present, must be a
    // backslash.
    drive_ = winPath.size() <= 3 && DriveLetterOf(winPath) && (winPath.size() == 2 || winPath[2] == '\\');
    if (drive_) {
        char letter = DriveLetterOf(winPath);
        path_ = std::string(1, letter) + ":\\";
        int type = GetDriveType(path_);
        // Types up to dtNoRootDir mean there is no such drive. The constructor stops early, and
        // ShowPropertySheet then never shows the dialog.
        if (type <= dtNoRootDir) {
            error = kErrPathNotFound;
            return;
        }
        TVolumeInfo vol;
        GetVolumeInformation(letter, vol);
        TDiskSpace space;
        if (WinError e = GetDiskFreeSpace(letter, space)) {
            error = e;
            return;
        }
        free_ = space.free;
        // Clamped so that inconsistent figures never give a negative used size.
        used_ = space.total > space.free ? space.total - space.free : 0;
        setWindowTitle(QStringLiteral("%1 (%2:) Properties")
                           .arg(vol.label.empty() ? DriveTypeText(type) : QString::fromStdString(vol.label))
                           .arg(letter));
        form->addRow(QStringLiteral("Label:"), new QLabel(QString::fromStdString(vol.label)));
        form->addRow(QStringLiteral("Type:"), new QLabel(DriveTypeText(type)));
        form->addRow(QStringLiteral("File system:"), new QLabel(QString::fromStdString(vol.fileSystem)));
        auto usedRow = new QHBoxLayout;
        usedRow->addWidget(Swatch(kUsedColour));
        usedRow->addWidget(new QLabel(Bytes(used_)));
        form->addRow(QStringLiteral("Used space:"), usedRow);
        auto freeRow = new QHBoxLayout;
        freeRow->addWidget(Swatch(kFreeColour));
        freeRow->addWidget(new QLabel(Bytes(free_)));
        form->addRow(QStringLiteral("Free space:"), freeRow);
        form->addRow(QStringLiteral("Capacity:"), new QLabel(Bytes(used_ + free_)));
        layout->addWidget(new TSpacePie(used_, free_, this));
    } else {
        TResolved r = Resolve(winPath);
        if (r.error || !r.exists) {
            // A resolve error wins. Otherwise an existing parent means the file itself is missing.
            error = r.error ? r.error : (r.parentExists ? kErrFileNotFound : kErrPathNotFound);
            return;
        }
        path_ = r.win;
        // `attr_` is kept so that Apply can change only the four shown bits and skip a write when
        // nothing changed.
        if (WinError e = GetFileAttributes(path_, attr_)) {
            error = e;
            return;
        }
        QFileInfo fi(QString::fromStdString(r.host));
        const bool folder = attr_ & faDirectory;
        QString name = QString::fromStdString(WinFileName(path_));
        setWindowTitle(name + QStringLiteral(" Properties"));
        form->addRow(QStringLiteral("Name:"), new QLabel(name));
        QString type = folder ? QStringLiteral("File Folder")
                              : QMimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchExtension).comment();
        form->addRow(QStringLiteral("Type:"), new QLabel(type));
        form->addRow(QStringLiteral("Location:"), new QLabel(QString::fromStdString(WinParent(path_))));
        if (folder) {
            uint64_t bytes = 0, files = 0, folders = 0;
            FolderTotals(r.host, bytes, files, folders);
            form->addRow(QStringLiteral("Size:"), new QLabel(Bytes(bytes)));
            form->addRow(QStringLiteral("Contains:"),
                         new QLabel(QStringLiteral("%1 Files, %2 Folders").arg(files).arg(folders)));
        } else {
            form->addRow(QStringLiteral("Size:"), new QLabel(Bytes(static_cast<uint64_t>(fi.size()))));
        }
        QLocale loc;
        form->addRow(QStringLiteral("Modified:"),
                     new QLabel(loc.toString(fi.lastModified(), QLocale::LongFormat)));
        form->addRow(QStringLiteral("Accessed:"),
                     new QLabel(loc.toString(fi.lastRead(), QLocale::LongFormat)));
        auto* attrs = new QHBoxLayout;
        readOnly_ = new QCheckBox(QStringLiteral("&Read-only"));
        hidden_ = new QCheckBox(QStringLiteral("H&idden"));
        archive_ = new QCheckBox(QStringLiteral("&Archive"));
        system_ = new QCheckBox(QStringLiteral("S&ystem"));
        readOnly_->setChecked(attr_ & faReadOnly);
        hidden_->setChecked(attr_ & faHidden);
        archive_->setChecked(attr_ & faArchive);
        system_->setChecked(attr_ & faSysFile);
        for (QCheckBox* b : {readOnly_, hidden_, archive_, system_})
            attrs->addWidget(b);
        form->addRow(QStringLiteral("Attributes:"), attrs);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

WinError TPropertySheet::Apply() {
    // Drive sheets have no checkboxes (`readOnly_` is null), so there is nothing to apply.
    if (drive_ || !readOnly_) return kErrSuccess;
    uint32_t want = attr_ & ~static_cast<uint32_t>(faReadOnly | faHidden | faArchive | faSysFile);
    if (readOnly_->isChecked()) want |= faReadOnly;
    if (hidden_->isChecked()) want |= faHidden;
    if (archive_->isChecked()) want |= faArchive;
    if (system_->isChecked()) want |= faSysFile;
    if (want == attr_) return kErrSuccess;
    WinError e = SetFileAttributes(path_, want);
    // `attr_` is updated only on success, so it keeps matching what is on disk.
    if (e == kErrSuccess) attr_ = want;
    return e;
}

WinError ShowPropertySheet(const std::string& winPath, QWidget* owner) {
    WinError error = kErrSuccess;
    TPropertySheet sheet(winPath, owner, error);
    if (error) return error;
    // Cancel returns success without applying any change.
    if (ExecModal(sheet) != QDialog::Accepted) return kErrSuccess;
    return sheet.Apply();
}

} // namespace Plat
