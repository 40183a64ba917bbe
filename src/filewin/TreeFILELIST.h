// TTreeFileList: the one list control through which the system shows files. The model (reading,
// entries, sorting, tree view, selection rules) is TFileListModel; this widget adds drawing in the
// name-only and detail views, mouse and keyboard input, the header kept in step, and the shell
// context menu of an entry.
#pragma once

#include "FileListModel.h"
#include "ShellMenu.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <array>
#include <functional>

class QHeaderView;

class TTreeFileList : public QAbstractScrollArea, public TFileListModel {
    Q_OBJECT
public:
    explicit TTreeFileList(QWidget* parent = nullptr);
    ~TTreeFileList() override;

    QColor HighlightFG() const { return highlightFG_; }
    QColor HighlightBG() const { return highlightBG_; }
    void SetHighlightFG(const QColor& c);
    void SetHighlightBG(const QColor& c);
    // Cursor shown while a read runs.
    Qt::CursorShape BusyCursorShape = Qt::WaitCursor;
    // The column header kept in horizontal step with the list (not owned).
    QWidget* Header() const { return header_; }
    void SetHeader(QWidget* header);

    // Shell context menu of one path, the path of an entry of `kind`: shown at the list point (x, y),
    // or, when `verb` names an item (its caption, compared upper-case, "P&ROPERTIES"), that item is
    // chosen without showing. True when a command was chosen and carried out.
    bool ShellMenu(const std::string& path, int x, int y, const std::string& verb, char kind = 'F');
    // The items that menu offers, after the menu rights and the kind of entry: a directory or file
    // (E, F) everything the rights leave; a drive (B) what the shell offers for a drive, nothing that
    // cuts, copies, deletes or renames it; the root and parent entries (C, D), which stand for folders
    // the user did not pick, only Open and Properties.
    std::vector<Plat::TShellMenuItem> ShellMenuOffered(const std::string& path, char kind = 'F') const;
    // "&Open" of the menu: the owner opens the path in the program's own windows (a folder in a file
    // window, a file through the program's launcher). Without one, the shell's open handlers have
    // it (ShellMenu.h), which never hand it to the desktop.
    std::function<void(const std::string& path)> OnShellOpen;

    // Row geometry.
    int ItemHeight() const { return itemHeight_; }
    int ItemAt(const QPoint& p) const; // -1 when no entry lies there
    QRect ItemRect(int index) const;
    int HorizontalExtent() const { return extent_; }

    // The built-in 16x14 bitmaps "BMP1".."BMP29" (index = icon class).
    static const QPixmap& Bitmap(int iconClass);

    void SetFileDetails(TTreeFileDetails value) override;
    void SetZipDetails(TZipDetails value) override;

signals:
    void DblClick();                                 // double-click or Enter
    void MouseUp(Qt::MouseButton button, QPoint at); // released over the list

protected:
    void ListChanged() override;
    void BusyCursor(bool busy) override;
    int VisibleRows() const override;
    bool CanRead() const override { return isEnabled(); }
    void ExtentChanged() override;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void RecomputeItemHeight();
    void UpdateScrollBars();
    void SyncHeader();
    void MoveCurrent(int index, Qt::KeyboardModifiers mods);
    void DrawDirRow(QPainter& p, int index, const QRect& r);
    void DrawZipRow(QPainter& p, int index, const QRect& r);
    QString ShortenedPath(const QString& path, int room) const;

    QColor highlightFG_, highlightBG_;
    QWidget* header_ = nullptr;
    int itemHeight_ = 18;
    int extent_ = 0;
    int anchor_ = -1;
    int extentCount_ = 0;
    bool syncing_ = false;
};

// A column header for a list (SetHeader): the given section labels, not clickable, the last section
// stretching, 20 pixels high.
QHeaderView* MakeListHeader(QWidget* parent, const char* name, const QStringList& labels);

// Text of a packed DOS date-time in the short date and long time formats; "?" when the value holds
// no date from 1 January 1980 on.
QString DosDateText(int64_t packed);
QString DosTimeText(int64_t packed);
