// TOvcTextFileEditor: the multi-line text editing control of the editor window, bound to one file.
//
// Our own control over TEditText: it draws only the rows in view, so a file of any size scrolls at
// once. The vertical scroll bar moves by paragraphs (its range is the number of paragraphs); the
// wheel and the caret keys move by rows. The horizontal scroll bar covers the longest paragraph
// without word wrap, the wrap column with wrap at column 80, nothing with wrap at the window edge.
//
// Settings: the closest fixed-pitch font to Courier New 10; margins of 8 pixels; both scroll bars
// always shown; the selection shown also without the focus; a block caret in overwrite mode, insert
// mode at start; word wrap on at column 80; Tab inserts blanks up to the next stop of 8. Insert
// toggles insert and overwrite.
//
// Keys: the caret keys (with Shift to select, Ctrl by words and to the ends of the text), Home and
// End of the row, Page Up and Page Down, Backspace and Delete (Ctrl: to the word's edge), Enter,
// Tab, Insert; Ctrl+A, Ctrl+C/Ctrl+Insert, Ctrl+X/Shift+Delete, Ctrl+V/Shift+Insert, Ctrl+Z and
// Ctrl+Y when no menu of the window takes them first. A typed character that would pass the
// paragraph limit is refused with a beep; a paste that would is refused with the limit's message.
#pragma once

#include "EditSearch.h"
#include "EditText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <string>

class TOvcTextFileEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TOvcTextFileEditor(QWidget* parent = nullptr);

    // ---- the file ----
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& FileName() const { return fileName_; }
    // Loads the file (busy cursor); on a failure the area is closed and the error raised.
    void Open();
    // Writes the text to the file (busy cursor); afterwards it counts as not modified.
    void SaveFile();
    // Empties the area: no text, not modified, no history.
    void CloseFile();

    // ---- the text ----
    const TEditText& Text() const { return text_; }
    bool Modified() const { return text_.Modified; }
    void SetModified(bool modified);
    TEditSelection Selection() const { return sel_; }
    void SetSelection(TEditSelection sel);
    bool HasSelection() const { return !sel_.Empty(); }
    std::string SelectedText() const;
    // Replaces the selection with `text` ("\n" between paragraphs); throws EEditorLimit.
    void InsertText(std::string_view text);
    // The caret's line and column, from 1.
    int CaretLine() const { return sel_.Caret.Para + 1; }
    int CaretColumn() const;

    // ---- commands ----
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void DeleteSelection();
    void SelectAll();
    bool CanUndo() const { return text_.CanUndo(); }
    bool CanRedo() const { return text_.CanRedo(); }
    void Undo();
    void Redo();
    bool Search(std::string_view what, const TSearchOptions& options);
    int Replace(std::string_view what, std::string_view with, const TSearchOptions& options);

    // ---- settings ----
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool WrapAtWindowEdge() const { return wrapAtEdge_; }
    void SetWrapAtWindowEdge(bool on);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool on);
    // The columns a row holds now (0: no wrap).
    int WrapColumns() const;
    // The first paragraph in view and the row of it at the top.
    int TopParagraph() const { return topPara_; }
    int TopRow() const { return topRow_; }

signals:
    // The caret, the selection, the text or the mode changed.
    void ShowStatus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TRowPos {
        int Para, Row;
    };
    std::vector<int> Rows(int para) const;
    int VisibleRows() const;
    // Moves the caret (with `extend` the selection's anchor stays) and keeps it in view.
    void MoveCaret(TTextPos to, bool extend, bool keepGoal = false);
    TTextPos RowsAway(TTextPos from, int rows);
    TTextPos WordLeft(TTextPos p) const;
    TTextPos WordRight(TTextPos p) const;
    TRowPos StepRows(TRowPos from, int rows) const;
    TTextPos PositionAt(QPoint point) const;
    void EnsureCaretVisible();
    void TextChanged();
    void UpdateScrollBars();
    bool NavigationKey(QKeyEvent* event);
    bool EditingKey(QKeyEvent* event);
    void Type(const std::string& text);
    void RemoveChar(bool forward, bool word);
    void PaintRow(QPainter& p, int para, const std::vector<int>& rows, int row, int y);
    void RestartBlink();

    std::string fileName_;
    TEditText text_;
    TEditSelection sel_;
    bool wordWrap_ = true, wrapAtEdge_ = false, insertMode_ = true;
    int topPara_ = 0, topRow_ = 0;
    int goalColumn_ = -1; // the column Up and Down keep to
    qreal charWidth_ = 8;
    int lineHeight_ = 16, ascent_ = 12;
    bool caretOn_ = true;
    QBasicTimer blink_;
};

// The font of the edit area: Courier New 10, or the closest fixed-pitch font.
QFont EditorFont();
