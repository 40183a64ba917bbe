// The editor's edit area: drawing the rows in view, the caret, keys and mouse, the clipboard.
#include "OvcEditor.h"

#include "EditLayout.h"
#include "EditTextFile.h"
#include "ErrorReport.h"
#include "Sound.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {

// kMargin is the pixel gap at each side of the text. Width calculations subtract it twice.
constexpr int kMargin = 8;
// The caret toggles between shown and hidden every kBlinkMs milliseconds.
constexpr int kBlinkMs = 530;

// The busy cursor for the time of a load or a save.
struct TBusyCursor {
    // The override cursor is restored in the destructor, so it also comes back when the load or
    // save throws.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The clipboard text, as UTF-8, with CR and CRLF turned into LF: "a\r\nb\rc" becomes "a\nb\nc",
// which matches the editor's own line breaks.
std::string ClipboardText() {
    std::string text = QGuiApplication::clipboard()->text().toStdString();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Fixed pitch is requested because each column is drawn and hit-tested as charWidth_ pixels wide.
QFont EditorFont() {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

TOvcTextFileEditor::TOvcTextFileEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("FileEditor"));
    setFont(EditorFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled); // composed and dead-key characters come this way
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);
    const QFontMetrics fm(font());
    // The advance as the text is laid out (it may be fractional): measured over a long run.
    charWidth_ = std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QString(64, QLatin1Char('M'))) / 64.0);
    // lineHeight_ is at least 1 because VisibleRows, PositionAt and the painting code divide by it
    // or step by it.
    lineHeight_ = std::max(1, fm.lineSpacing());
    ascent_ = fm.ascent();
    UpdateScrollBars();
}

// ---------------------------------------------------------------- file

void TOvcTextFileEditor::Open() {
    TBusyCursor busy;
    try {
        // When reading fails, the editor is cleared and the exception goes on to the caller, so a
        // failed Open leaves an empty text rather than the previous one.
        text_.SetParagraphs(ReadTextFile(fileName_));
    } catch (...) {
        CloseFile();
        throw;
    }
    // A newly loaded file starts with the caret and the view at its beginning.
    sel_ = {};
    topPara_ = topRow_ = 0;
    TextChanged();
}

void TOvcTextFileEditor::SaveFile() {
    TBusyCursor busy;
    WriteTextFile(fileName_, text_);
    // Modified is cleared only after WriteTextFile returns. If the write throws, the flag stays
    // set.
    text_.Modified = false;
    emit ShowStatus();
}

void TOvcTextFileEditor::CloseFile() {
    text_.SetParagraphs({});
    sel_ = {};
    topPara_ = topRow_ = 0;
    TextChanged();
}

// ---------------------------------------------------------------- text

void TOvcTextFileEditor::SetModified(bool modified) {
    text_.Modified = modified;
    emit ShowStatus();
}

void TOvcTextFileEditor::SetSelection(TEditSelection sel) {
    // Both ends are clamped into the text. The goal column is dropped so the next Up or Down
    // measures from the new caret.
    sel_ = {text_.Clamp(sel.Caret), text_.Clamp(sel.Anchor)};
    goalColumn_ = -1;
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
    emit ShowStatus();
}

std::string TOvcTextFileEditor::SelectedText() const {
    return text_.TextBetween(sel_.Start(), sel_.Finish());
}

void TOvcTextFileEditor::InsertText(std::string_view text) {
    // The selection is replaced, and the caret collapses after the inserted text. Empty text
    // simply deletes the selection.
    const TTextPos end = text_.Replace(sel_.Start(), sel_.Finish(), text);
    sel_ = {end, end};
    TextChanged();
}

int TOvcTextFileEditor::CaretColumn() const {
    // The column comes from ColumnOf counted from the paragraph's first byte, plus 1, so the first
    // column reads as 1.
    return ColumnOf(text_.Para(sel_.Caret.Para), 0, sel_.Caret.Byte) + 1;
}

// The scroll bars are updated before EnsureCaretVisible: that function sets the vertical value,
// and a range not yet grown for new paragraphs would clamp it.
void TOvcTextFileEditor::TextChanged() {
    goalColumn_ = -1;
    UpdateScrollBars();
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
    emit ShowStatus();
}

// ---------------------------------------------------------------- commands

void TOvcTextFileEditor::CutToClipboard() {
    // Without a selection, Cut does nothing, so the clipboard keeps its contents.
    if (!HasSelection()) return;
    CopyToClipboard();
    DeleteSelection();
}

void TOvcTextFileEditor::CopyToClipboard() {
    if (HasSelection()) QGuiApplication::clipboard()->setText(QString::fromStdString(SelectedText()));
}

void TOvcTextFileEditor::PasteFromClipboard() {
    const std::string text = ClipboardText();
    // Empty clipboard text is ignored, so Paste never just deletes the selection.
    if (!text.empty()) InsertText(text);
}

void TOvcTextFileEditor::DeleteSelection() {
    if (HasSelection()) InsertText({});
}

void TOvcTextFileEditor::SelectAll() {
    // The caret goes to the end and the anchor to the default position, the one Ctrl+Home uses.
    // The view therefore scrolls to the end.
    sel_ = {text_.End(), {}};
    EnsureCaretVisible();
    viewport()->update();
    emit ShowStatus();
}

void TOvcTextFileEditor::Undo() {
    if (!CanUndo()) return;
    const TTextPos at = text_.Undo();
    sel_ = {at, at};
    TextChanged();
}

void TOvcTextFileEditor::Redo() {
    if (!CanRedo()) return;
    const TTextPos at = text_.Redo();
    sel_ = {at, at};
    TextChanged();
}

bool TOvcTextFileEditor::Search(std::string_view what, const TSearchOptions& options) {
    // The search works on a copy of the selection. The real selection changes, and the view
    // scrolls, only when a match is found.
    TEditSelection sel = sel_;
    if (!SearchText(text_, what, options, sel)) return false;
    SetSelection(sel);
    return true;
}

int TOvcTextFileEditor::Replace(std::string_view what, std::string_view with, const TSearchOptions& options) {
    TBusyCursor busy;
    TEditSelection sel = sel_;
    const int result = ReplaceText(text_, what, with, options, sel);
    // The selection is taken as ReplaceText left it, then everything is refreshed once after all
    // replacements.
    sel_ = sel;
    TextChanged();
    return result;
}

// ---------------------------------------------------------------- settings and layout

void TOvcTextFileEditor::SetWordWrap(bool on) {
    wordWrap_ = on;
    // Row numbers inside topPara_ change when wrapping changes, so the view restarts at the first
    // row of its top paragraph.
    topRow_ = 0;
    TextChanged();
}

void TOvcTextFileEditor::SetWrapAtWindowEdge(bool on) {
    wrapAtEdge_ = on;
    topRow_ = 0;
    TextChanged();
}

void TOvcTextFileEditor::SetInsertMode(bool on) {
    insertMode_ = on;
    viewport()->update();
    emit ShowStatus();
}

// 0 means no wrapping, and kWrapColumn is a fixed width. At the window edge, a 400 pixel viewport
// with 8 pixel characters gives (400 - 16) / 8 = 48 columns, and never fewer than 1.
int TOvcTextFileEditor::WrapColumns() const {
    if (!wordWrap_) return 0;
    if (!wrapAtEdge_) return kWrapColumn;
    return std::max(1, static_cast<int>((viewport()->width() - 2 * kMargin) / charWidth_));
}

std::vector<int> TOvcTextFileEditor::Rows(int para) const {
    return WrapRows(text_.Para(para), WrapColumns());
}

int TOvcTextFileEditor::VisibleRows() const {
    // Only whole rows count: a height of 100 with 16 pixel rows gives 6.
    return std::max(1, viewport()->height() / lineHeight_);
}

void TOvcTextFileEditor::UpdateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    // With signals blocked, setValue does not reach scrollContentsBy, which would reset topRow_.
    // The vertical bar counts paragraphs, not wrapped rows.
    const QSignalBlocker block(v);
    v->setRange(0, text_.ParaCount() - 1);
    v->setPageStep(VisibleRows());
    v->setValue(topPara_);
    int columns = 0;
    // The width in columns: unwrapped text takes its longest paragraph plus one tab stop of slack,
    // a fixed wrap takes kWrapColumn plus 1, and wrapping at the edge needs 0.
    if (!wordWrap_)
        columns = text_.LongestPara() + kTabStop;
    else if (!wrapAtEdge_)
        columns = kWrapColumn + 1;
    QScrollBar* h = horizontalScrollBar();
    // The range is in pixels, at least 0: 100 columns of 8 pixels with a 600 pixel viewport gives
    // 800 + 16 - 600 = 216.
    h->setRange(0, std::max(0, qCeil(columns * charWidth_) + 2 * kMargin - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(qCeil(charWidth_));
}

// Steps row by row across paragraph boundaries and stops at the first or last row of the text,
// dropping any steps left over. From row 2 of a three-row paragraph 0, one step forward gives {1,
// 0}.
TOvcTextFileEditor::TRowPos TOvcTextFileEditor::StepRows(TRowPos from, int rows) const {
    while (rows > 0) {
        if (from.Row + 1 < static_cast<int>(Rows(from.Para).size()))
            ++from.Row;
        else if (from.Para + 1 < text_.ParaCount())
            from = {from.Para + 1, 0};
        else
            break;
        --rows;
    }
    while (rows < 0) {
        if (from.Row > 0)
            --from.Row;
        else if (from.Para > 0)
            from = {from.Para - 1, static_cast<int>(Rows(from.Para - 1).size()) - 1};
        else
            break;
        ++rows;
    }
    return from;
}

void TOvcTextFileEditor::EnsureCaretVisible() {
    const TTextPos c = sel_.Caret;
    const std::vector<int> rows = Rows(c.Para);
    const TRowPos caret{c.Para, RowOf(rows, c.Byte)};
    // An edit may have left the top paragraph with fewer rows, so topRow_ is clamped first.
    topRow_ = std::min(topRow_, static_cast<int>(Rows(topPara_).size()) - 1);
    // With the caret above the view, the view's top jumps straight to the caret's row.
    if (caret.Para < topPara_ || (caret.Para == topPara_ && caret.Row < topRow_)) {
        topPara_ = caret.Para;
        topRow_ = caret.Row;
    } else {
        // Rows from the top to the caret, counted only as far as the view reaches.
        const int visible = VisibleRows();
        // The count stops at `visible`, so a caret far below costs at most one screen of steps.
        int count = 0;
        for (TRowPos r{topPara_, topRow_}; count < visible && (r.Para < caret.Para || r.Row < caret.Row);
             ++count) {
            const TRowPos next = StepRows(r, 1);
            if (next.Para == r.Para && next.Row == r.Row) break;
            r = next;
        }
        // When the caret is at or below the first hidden row, the top is set visible - 1 rows
        // above it, which puts the caret on the bottom row. With 10 visible rows, the top is 9
        // rows back.
        if (count >= visible) {
            const TRowPos top = StepRows(caret, -(visible - 1));
            topPara_ = top.Para;
            topRow_ = top.Row;
        }
    }
    const int x =
        qRound(ColumnOf(text_.Para(c.Para), rows[static_cast<size_t>(caret.Row)], c.Byte) * charWidth_);
    const int cw = qCeil(charWidth_);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    // Scrolling sideways overshoots by a third of the width so the caret does not sit at the edge.
    // With width 600 and the caret at x 1000 to the left of the view, the value becomes 800.
    if (x < h->value())
        h->setValue(std::max(0, x - width / 3));
    else if (x + cw > h->value() + width)
        h->setValue(x + cw - width + width / 3);
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(topPara_);
    viewport()->update();
}

// The deltas are ignored. Only a change of paragraph on the vertical bar moves the view and resets
// topRow_, and the horizontal offset is read again while painting.
void TOvcTextFileEditor::scrollContentsBy(int, int) {
    const int value = verticalScrollBar()->value();
    if (value != topPara_) {
        topPara_ = value;
        topRow_ = 0;
    }
    viewport()->update();
}

// ---------------------------------------------------------------- drawing

void TOvcTextFileEditor::paintEvent(QPaintEvent*) {
    // Rows are painted from the view's top row downward until the viewport is full or the text
    // ends. Wrap rows are recomputed only when a new paragraph begins.
    QPainter p(viewport());
    p.setFont(font());
    int y = 0;
    TRowPos r{topPara_, topRow_};
    std::vector<int> rows = Rows(r.Para);
    while (y < viewport()->height()) {
        PaintRow(p, r.Para, rows, r.Row, y);
        y += lineHeight_;
        if (r.Row + 1 < static_cast<int>(rows.size())) {
            ++r.Row;
        } else if (r.Para + 1 < text_.ParaCount()) {
            r = {r.Para + 1, 0};
            rows = Rows(r.Para);
        } else {
            break;
        }
    }
}

void TOvcTextFileEditor::PaintRow(QPainter& p, int para, const std::vector<int>& rows, int row, int y) {
    const std::string& line = text_.Para(para);
    const int start = rows[static_cast<size_t>(row)];
    const bool lastRow = row + 1 == static_cast<int>(rows.size());
    // A row covers the bytes from its start to the next row's start; the last row runs to the end
    // of the paragraph.
    const int end = lastRow ? static_cast<int>(line.size()) : rows[static_cast<size_t>(row) + 1];
    const int left = kMargin - horizontalScrollBar()->value();
    // The selection shows whether or not the area has the focus.
    const TTextPos s = sel_.Start(), f = sel_.Finish();
    // The test compares positions, so it also covers selections that begin or end in other
    // paragraphs.
    if (!sel_.Empty() && TTextPos{para, start} <= f && s <= TTextPos{para, end}) {
        const int from = s.Para == para ? std::max(s.Byte, start) : start;
        const int to = f.Para == para ? std::min(f.Byte, end) : end;
        int x1 = ColumnOf(line, start, from), x2 = ColumnOf(line, start, to);
        if (lastRow && f.Para > para) ++x2; // the line break is selected too
        if (x2 > x1)
            p.fillRect(QRectF(left + x1 * charWidth_, y, (x2 - x1) * charWidth_, lineHeight_),
                       palette().color(QPalette::Active, QPalette::Highlight));
    }
    // `shown` is a view, so `scratch`, which is handed to ExpandTabs, is kept in this scope for as
    // long as `shown` is drawn.
    std::string scratch;
    const std::string_view shown = ExpandTabs(
        std::string_view(line).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), scratch);
    p.setPen(Qt::black);
    p.drawText(left, y + ascent_, QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    // The row is drawn a second time in the highlight text colour, clipped to the selected span,
    // so only the selected glyphs change colour.
    if (!sel_.Empty()) {
        // Selected characters in the highlight's text colour.
        const int from = s.Para == para ? std::max(s.Byte, start) : start;
        const int to = f.Para == para ? std::min(f.Byte, end) : end;
        if (TTextPos{para, start} <= f && s <= TTextPos{para, end} && to > from) {
            p.save();
            const int x1 = ColumnOf(line, start, from), x2 = ColumnOf(line, start, to);
            p.setClipRect(QRectF(left + x1 * charWidth_, y, (x2 - x1) * charWidth_, lineHeight_));
            p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
            p.drawText(left, y + ascent_,
                       QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
            p.restore();
        }
    }
    // The caret: a bar in insert mode, a block over the character in overwrite mode.
    const TTextPos c = sel_.Caret;
    // The caret is drawn only in its own paragraph, during the shown half of the blink, and while
    // the area has the focus.
    if (c.Para != para || !caretOn_ || !hasFocus()) return;
    if (RowOf(rows, c.Byte) != row) return;
    const qreal x = left + ColumnOf(line, start, c.Byte) * charWidth_;
    if (insertMode_) {
        p.fillRect(QRectF(x, y, 2, lineHeight_), Qt::black);
    } else {
        // XOR with white inverts the pixels under the block, so the character beneath stays
        // readable. The normal mode is set back afterwards.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRectF(x, y, charWidth_, lineHeight_), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void TOvcTextFileEditor::RestartBlink() {
    caretOn_ = true;
    // Restarting the timer keeps the caret visible right after each move or edit. Without the
    // focus, only the shown state is set.
    if (hasFocus()) blink_.start(kBlinkMs, this);
}

void TOvcTextFileEditor::timerEvent(QTimerEvent* event) {
    // Timers other than the blink timer go to the base class.
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    caretOn_ = !caretOn_;
    viewport()->update();
}

void TOvcTextFileEditor::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TOvcTextFileEditor::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Blinking stops because a caret without the focus is not drawn.
    blink_.stop();
    viewport()->update();
}

void TOvcTextFileEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // Wrapping at the edge changes the rows with the width, so the old row number within the top
    // paragraph no longer applies.
    if (wordWrap_ && wrapAtEdge_) topRow_ = 0;
}

// ---------------------------------------------------------------- caret movement

void TOvcTextFileEditor::MoveCaret(TTextPos to, bool extend, bool keepGoal) {
    // The target is clamped. `extend` keeps the anchor so the selection grows, and `keepGoal` is
    // set by vertical moves.
    sel_.Caret = text_.Clamp(to);
    if (!extend) sel_.Anchor = sel_.Caret;
    if (!keepGoal) goalColumn_ = -1;
    EnsureCaretVisible();
    RestartBlink();
    emit ShowStatus();
}

TTextPos TOvcTextFileEditor::RowsAway(TTextPos from, int rows) {
    std::vector<int> r = Rows(from.Para);
    const int row = RowOf(r, from.Byte);
    const std::string& line = text_.Para(from.Para);
    // The goal column survives successive vertical moves. Going from column 20 through a 5-column
    // line lands at column 5, then at 20 again on the next long line.
    if (goalColumn_ < 0) goalColumn_ = ColumnOf(line, r[static_cast<size_t>(row)], from.Byte);
    const TRowPos target = StepRows({from.Para, row}, rows);
    r = Rows(target.Para);
    const std::string& l = text_.Para(target.Para);
    const int start = r[static_cast<size_t>(target.Row)];
    int end = static_cast<int>(l.size());
    // On a wrapped row that is not the last one, the end is the last character before the next
    // row's start, so the caret is not placed at a position that belongs to the next row.
    if (target.Row + 1 < static_cast<int>(r.size()))
        end = PrevCharStart(l, r[static_cast<size_t>(target.Row) + 1]);
    return {target.Para, std::min(ByteAtColumn(l, start, end, goalColumn_), end)};
}

TTextPos TOvcTextFileEditor::WordLeft(TTextPos p) const {
    // At the start of a paragraph, the caret goes to the end of the previous one; at the start of
    // the text, it stays where it is.
    if (p.Byte == 0)
        return p.Para > 0 ? TTextPos{p.Para - 1, static_cast<int>(text_.Para(p.Para - 1).size())} : p;
    const std::string& l = text_.Para(p.Para);
    auto delim = [&](int i) {
        return IsWordDelimiter(static_cast<unsigned char>(l[static_cast<size_t>(i)]));
    };
    int i = p.Byte;
    // Delimiters are skipped first, then word characters, which lands at the start of a word: in
    // "foo  bar" from byte 8 the result is 5.
    while (i > 0 && delim(PrevCharStart(l, i)))
        i = PrevCharStart(l, i);
    while (i > 0 && !delim(PrevCharStart(l, i)))
        i = PrevCharStart(l, i);
    return {p.Para, i};
}

TTextPos TOvcTextFileEditor::WordRight(TTextPos p) const {
    const std::string& l = text_.Para(p.Para);
    const int n = static_cast<int>(l.size());
    if (p.Byte >= n) return p.Para + 1 < text_.ParaCount() ? TTextPos{p.Para + 1, 0} : p;
    auto delim = [&](int i) {
        return IsWordDelimiter(static_cast<unsigned char>(l[static_cast<size_t>(i)]));
    };
    int i = p.Byte;
    // The rest of the word is skipped first, then delimiters, which lands at the next word's
    // start: in "foo bar" from byte 0 the result is 4.
    while (i < n && !delim(i))
        i = NextCharEnd(l, i);
    while (i < n && delim(i))
        i = NextCharEnd(l, i);
    return {p.Para, i};
}

TTextPos TOvcTextFileEditor::PositionAt(QPoint point) const {
    // The row is the y offset divided by the row height, counted from the view's top row. A point
    // above the viewport maps to the top row.
    TRowPos r = StepRows({topPara_, topRow_}, std::max(0, point.y()) / lineHeight_);
    const std::vector<int> rows = Rows(r.Para);
    const std::string& l = text_.Para(r.Para);
    const int start = rows[static_cast<size_t>(r.Row)];
    int end = static_cast<int>(l.size());
    if (r.Row + 1 < static_cast<int>(rows.size()))
        end = PrevCharStart(l, rows[static_cast<size_t>(r.Row) + 1]);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    // Adding 0.5 rounds to the nearest column boundary, so a click on a character's right half
    // puts the caret after it.
    const int col = std::max(0, static_cast<int>(x / charWidth_ + 0.5));
    return {r.Para, std::min(ByteAtColumn(l, start, end, col), end)};
}

// ---------------------------------------------------------------- keys

bool TOvcTextFileEditor::event(QEvent* event) {
    // Tab is input here, not a move to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab is caught here, before the widget's focus handling would move to the next control.
        // Ctrl+Tab and Alt+Tab go on as usual.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TOvcTextFileEditor::NavigationKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const TTextPos c = sel_.Caret;
    const std::string& l = text_.Para(c.Para);
    switch (event->key()) {
    case Qt::Key_Left:
        // Left with a selection and no modifiers collapses it to its start without moving further.
        if (!shift && !ctrl && HasSelection()) return MoveCaret(sel_.Start(), false), true;
        if (ctrl) return MoveCaret(WordLeft(c), shift), true;
        // At the very start, the target paragraph is -1. max(0, ...) keeps the Para call in range,
        // and MoveCaret clamps the result.
        return MoveCaret(c.Byte > 0 ? TTextPos{c.Para, PrevCharStart(l, c.Byte)}
                                    : TTextPos{c.Para - 1,
                                               static_cast<int>(text_.Para(std::max(0, c.Para - 1)).size())},
                         shift),
               true;
    case Qt::Key_Right:
        if (!shift && !ctrl && HasSelection()) return MoveCaret(sel_.Finish(), false), true;
        if (ctrl) return MoveCaret(WordRight(c), shift), true;
        return MoveCaret(c.Byte < static_cast<int>(l.size())
                             ? TTextPos{c.Para, NextCharEnd(l, c.Byte)}
                             : (c.Para + 1 < text_.ParaCount() ? TTextPos{c.Para + 1, 0} : c),
                         shift),
               true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page leaves one row of overlap: with 20 visible rows, a page moves 19.
        const int page = std::max(1, VisibleRows() - 1);
        const int rows = event->key() == Qt::Key_Up       ? -1
                         : event->key() == Qt::Key_Down   ? 1
                         : event->key() == Qt::Key_PageUp ? -page
                                                          : page;
        // Ctrl+Up and Ctrl+Down scroll the view by a row and leave the caret where it is.
        if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            const TRowPos top = StepRows({topPara_, topRow_}, rows);
            topPara_ = top.Para;
            topRow_ = top.Row;
            UpdateScrollBars();
            viewport()->update();
            return true;
        }
        // Page keys move the view by the same number of rows as the caret, so the caret keeps its
        // place on screen.
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            const TRowPos top = StepRows({topPara_, topRow_}, rows);
            topPara_ = top.Para;
            topRow_ = top.Row;
        }
        MoveCaret(RowsAway(c, rows), shift, true);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (ctrl) return MoveCaret(home ? TTextPos{} : text_.End(), shift), true;
        const std::vector<int> rows = Rows(c.Para);
        const int row = RowOf(rows, c.Byte);
        // Home goes to the start of the caret's wrapped row. End goes to the row's last character,
        // or to the end of the paragraph on its last row.
        int to = home ? rows[static_cast<size_t>(row)] : static_cast<int>(l.size());
        if (!home && row + 1 < static_cast<int>(rows.size()))
            to = PrevCharStart(l, rows[static_cast<size_t>(row) + 1]);
        return MoveCaret({c.Para, to}, shift), true;
    }
    default:
        return false;
    }
}

bool TOvcTextFileEditor::EditingKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    // Standard shortcuts are checked before plain keys. Ctrl+Insert, Shift+Delete and Shift+Insert
    // are extra keys for Copy, Cut and Paste.
    if (event == QKeySequence::SelectAll) return SelectAll(), true;
    if (event == QKeySequence::Copy || (key == Qt::Key_Insert && mods == Qt::ControlModifier))
        return CopyToClipboard(), true;
    if (event == QKeySequence::Cut || (key == Qt::Key_Delete && mods == Qt::ShiftModifier))
        return CutToClipboard(), true;
    if (event == QKeySequence::Paste || (key == Qt::Key_Insert && mods == Qt::ShiftModifier))
        return PasteFromClipboard(), true;
    if (event == QKeySequence::Undo) return Undo(), true;
    if (event == QKeySequence::Redo) return Redo(), true;
    switch (key) {
    case Qt::Key_Insert:
        // Insert with any modifier is left unhandled.
        if (mods) return false;
        SetInsertMode(!insertMode_);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // With Ctrl held, a whole word is removed instead of one character.
        RemoveChar(key == Qt::Key_Delete, mods & Qt::ControlModifier);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        InsertText("\n");
        return true;
    case Qt::Key_Tab: {
        const int col = ColumnOf(text_.Para(sel_.Start().Para), 0, sel_.Start().Byte);
        // Spaces up to the next multiple of kTabStop. A caret already on a stop gets a full
        // kTabStop of spaces. Going through Type means overwrite mode applies.
        Type(std::string(static_cast<size_t>(kTabStop - col % kTabStop), ' '));
        return true;
    }
    default:
        break;
    }
    const QString typed = event->text();
    // Text typed with Ctrl or Alt, or text that has control characters, is not consumed and
    // reaches the base class.
    if (typed.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
    for (QChar ch : typed)
        if (ch.category() == QChar::Other_Control) return false;
    Type(typed.toStdString());
    return true;
}

void TOvcTextFileEditor::keyPressEvent(QKeyEvent* event) {
    try {
        // An editor limit only sounds the exclamation. Any other failure is shown in the error
        // report, and in both cases the key is accepted.
        if (NavigationKey(event) || EditingKey(event)) return event->accept();
    } catch (const EEditorLimit&) {
        PlayExclamation();
        return event->accept();
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return event->accept();
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TOvcTextFileEditor::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is typed; text still being composed is not shown.
    const std::string text = event->commitString().toStdString();
    if (!text.empty()) {
        try {
            Type(text);
        } catch (const EEditorLimit&) {
            PlayExclamation();
        }
    }
    event->accept();
}

QVariant TOvcTextFileEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method gets the caret's cell. Its y is found by stepping rows down from the view's
    // top, capped at the viewport height.
    if (query != Qt::ImCursorRectangle) return QAbstractScrollArea::inputMethodQuery(query);
    const TTextPos c = sel_.Caret;
    const std::vector<int> rows = Rows(c.Para);
    const int row = RowOf(rows, c.Byte);
    int y = 0;
    for (TRowPos r{topPara_, topRow_};
         (r.Para < c.Para || (r.Para == c.Para && r.Row < row)) && y < viewport()->height();
         y += lineHeight_) {
        const TRowPos next = StepRows(r, 1);
        if (next.Para == r.Para && next.Row == r.Row) break;
        r = next;
    }
    const qreal x = kMargin - horizontalScrollBar()->value() +
                    ColumnOf(text_.Para(c.Para), rows[static_cast<size_t>(row)], c.Byte) * charWidth_;
    return QRectF(x, y, charWidth_, lineHeight_).toRect();
}

void TOvcTextFileEditor::Type(const std::string& text) {
    TTextPos from = sel_.Start(), to = sel_.Finish();
    // Overwrite mode types over the characters of the paragraph, never over its line break.
    if (!insertMode_ && sel_.Empty()) {
        const std::string& l = text_.Para(from.Para);
        // The same number of characters as are typed get overwritten, stopping at the paragraph's
        // end: "ab" typed at the start of "xyz" replaces "xy".
        for (int n = CharCount(text, 0, static_cast<int>(text.size()));
             n > 0 && to.Byte < static_cast<int>(l.size()); --n)
            to.Byte = NextCharEnd(l, to.Byte);
    }
    const TTextPos end = text_.Replace(from, to, text, true);
    sel_ = {end, end};
    TextChanged();
}

void TOvcTextFileEditor::RemoveChar(bool forward, bool word) {
    // With a selection, Backspace and Delete remove the selection only.
    if (HasSelection()) return DeleteSelection();
    const TTextPos c = sel_.Caret;
    const std::string& l = text_.Para(c.Para);
    TTextPos other = c;
    if (forward)
        other = word ? WordRight(c)
                     : (c.Byte < static_cast<int>(l.size())
                            ? TTextPos{c.Para, NextCharEnd(l, c.Byte)}
                            : (c.Para + 1 < text_.ParaCount() ? TTextPos{c.Para + 1, 0} : c));
    else
        other =
            word ? WordLeft(c)
                 : (c.Byte > 0
                        ? TTextPos{c.Para, PrevCharStart(l, c.Byte)}
                        : (c.Para > 0 ? TTextPos{c.Para - 1, static_cast<int>(text_.Para(c.Para - 1).size())}
                                      : c));
    // At either end of the text there is nothing to remove.
    if (other == c) return;
    // The span between the caret and the other position is deleted as a selection, whichever side
    // the other position is on.
    sel_.Anchor = other;
    DeleteSelection();
}

// ---------------------------------------------------------------- mouse

void TOvcTextFileEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    // Shift+click extends the selection from the current anchor.
    MoveCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    viewport()->update();
}

void TOvcTextFileEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // Dragging above or below the viewport scrolls one row for each move event, and the caret
    // follows the point.
    if (at.y() < 0) {
        const TRowPos top = StepRows({topPara_, topRow_}, -1);
        topPara_ = top.Para;
        topRow_ = top.Row;
    } else if (at.y() > viewport()->height()) {
        const TRowPos top = StepRows({topPara_, topRow_}, 1);
        topPara_ = top.Para;
        topRow_ = top.Row;
    }
    MoveCaret(PositionAt(at), true);
    viewport()->update();
}

void TOvcTextFileEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TTextPos at = PositionAt(event->position().toPoint());
    const std::string& l = text_.Para(at.Para);
    auto delim = [&](int i) {
        return IsWordDelimiter(static_cast<unsigned char>(l[static_cast<size_t>(i)]));
    };
    int from = at.Byte, to = at.Byte;
    // The selection spreads over non-delimiters on both sides. On a delimiter, this selects the
    // word that ends just before the point, or nothing.
    while (from > 0 && !delim(PrevCharStart(l, from)))
        from = PrevCharStart(l, from);
    while (to < static_cast<int>(l.size()) && !delim(to))
        to = NextCharEnd(l, to);
    SetSelection({{at.Para, to}, {at.Para, from}});
}

void TOvcTextFileEditor::wheelEvent(QWheelEvent* event) {
    // Integer division means deltas under 40 are ignored, and a wheel turned away from the user
    // gives negative steps, which scroll up.
    const int steps = -event->angleDelta().y() / 40; // three rows a notch
    if (steps == 0) return;
    const TRowPos top = StepRows({topPara_, topRow_}, steps);
    topPara_ = top.Para;
    topRow_ = top.Row;
    // The scroll bars are refreshed so the vertical bar shows the new top paragraph.
    UpdateScrollBars();
    viewport()->update();
    event->accept();
}
