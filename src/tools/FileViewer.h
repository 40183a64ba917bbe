// TOvcFileViewer: the read-only text viewer of the preview pane, the file selector and the search
// window's content test. Shows a file as text lines or as a hex dump without reading it whole
// (ViewerCore.h has the rules of lines, rows and search); a 2 GB file opens and jumps to its end at
// once.
//
// The file is opened for reading and denies other writers while it is open; Close (or an empty
// file name) lets go of it.
#pragma once

#include "ViewerCore.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <string>
#include <vector>

class TOvcFileViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TOvcFileViewer(QWidget* parent = nullptr);
    ~TOvcFileViewer() override;

    // Setting another name closes the file shown.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& path);
    // Opening reads the size and shows the file from the top; throws EViewerError (the viewer
    // stays closed). Closing releases the file.
    void Open();
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    void SetIsOpen(bool open) { open ? Open() : Close(); }

    bool InHexMode() const { return hex_; }
    void SetInHexMode(bool hex);

    // Finds `text` from the current selection (or as the options say); selects the match and scrolls
    // to it. False when it is not there.
    bool Search(const std::string& text, const TViewerSearchOptions& options);

    // ---- settings ----
    const TViewerTextOptions& TextOptions() const { return options_; }
    void SetExpandTabs(bool on);
    void SetTabSize(int size);
    void SetFilterChars(bool on);
    void SetHighlightColors(const QColor& text, const QColor& background);
    // The viewer's font ("Fixedsys" when the machine has it, else its fixed-pitch font).
    void SetFontNameSize(const std::string& name, int pointSize);

    // ---- position and what is shown ----
    uint64_t TopPosition() const { return top_; } // file offset of the top row
    uint64_t SelStart() const { return selStart_; }
    uint64_t SelLength() const { return selLength_; }
    void SetSelection(uint64_t start, uint64_t length);
    int RowsShown() const;
    // The rows on screen as drawn (before horizontal scrolling).
    std::vector<QString> VisibleRows();
    void ScrollRows(int delta);
    void GoToStart();
    void GoToEnd();
    // Brings `pos` into view (its row on top unless it is already shown).
    void ShowPosition(uint64_t pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TRow {
        uint64_t start = 0;
        std::string bytes;
    };
    std::vector<TRow> Rows(int count);
    QString RowText(const TRow& row) const;
    uint64_t NextRow(uint64_t pos);
    uint64_t PrevRow(uint64_t pos);
    uint64_t LastTop();
    void SetTop(uint64_t pos);
    void UpdateScrollBars();
    void ScrollBarMoved(int action);
    int CharWidth() const;
    int RowHeight() const;

    TViewerFile file_;
    std::string fileName_;
    TViewerTextOptions options_;
    bool hex_ = false;
    uint64_t top_ = 0;
    uint64_t lastTop_ = kNoLine; // cached: the top row that shows the end
    uint64_t selStart_ = 0, selLength_ = 0;
    uint64_t scale_ = 1;
    bool syncing_ = false;
    QColor highlightText_, highlightBack_;
};
