// TOvcFileViewer: drawing, scrolling and keys of the text viewer.
#include "FileViewer.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

namespace {

// Width of a hex row in columns, used only for the horizontal scroll range; the character part
// starts at column 59, so 16 bytes end at 75.
constexpr int kHexColumns = 75;
// The vertical scroll bar's value is kept at or below this, so offsets of any file size fit into
// its int range.
constexpr uint64_t kMaxScrollValue = INT_MAX / 2;

} // namespace

TOvcFileViewer::TOvcFileViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("TextViewer"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    SetFontNameSize("Fixedsys", 8);
    highlightText_ = palette().color(QPalette::HighlightedText);
    highlightBack_ = palette().color(QPalette::Highlight);
    // Arrow clicks and page clicks on the vertical bar arrive here as actions, so they move by
    // rows rather than by bar units.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TOvcFileViewer::ScrollBarMoved);
    UpdateScrollBars();
}

TOvcFileViewer::~TOvcFileViewer() = default;

// ---------------------------------------------------------------- file

void TOvcFileViewer::SetFileName(const std::string& path) {
    // Setting the same name again leaves the open file alone; any other name closes it first.
    if (path == fileName_) return;
    Close();
    fileName_ = path;
}

void TOvcFileViewer::Open() {
    // Close runs first, so if file_.Open throws, the viewer is left closed with its position and
    // selection reset.
    Close();
    file_.Open(fileName_);
    top_ = 0;
    lastTop_ = kNoLine;
    selStart_ = selLength_ = 0;
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

void TOvcFileViewer::Close() {
    file_.Close();
    top_ = 0;
    lastTop_ = kNoLine;
    selStart_ = selLength_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

// The top offset is kept across the switch: hex rounds it down to a row start, text moves it to
// the start of its line. For example, with rows of 16, top 100 becomes 96.
void TOvcFileViewer::SetInHexMode(bool hex) {
    if (hex == hex_) return;
    const uint64_t keep = top_;
    hex_ = hex;
    lastTop_ = kNoLine;
    top_ = 0;
    SetTop(hex_ ? keep - keep % kHexRowBytes : file_.LineStartOf(keep));
}

bool TOvcFileViewer::Search(const std::string& text, const TViewerSearchOptions& options) {
    // A forward search starts one byte past a selection's start so repeating it finds the next
    // match instead of the same one; a match at 10 of length 3 makes the next search start at 11.
    const uint64_t from = options.Backward ? selStart_ : selStart_ + (selLength_ ? 1 : 0);
    uint64_t start = 0, length = 0;
    if (!ViewerSearch(file_, text, options, hex_, from, start, length)) return false;
    SetSelection(start, length);
    ShowPosition(start);
    return true;
}

// ---------------------------------------------------------------- settings

void TOvcFileViewer::SetExpandTabs(bool on) {
    options_.ExpandTabs = on;
    viewport()->update();
}

void TOvcFileViewer::SetTabSize(int size) {
    // Tab sizes outside 1 to 32 are clamped to the nearest bound.
    options_.TabSize = std::clamp(size, 1, 32);
    viewport()->update();
}

void TOvcFileViewer::SetFilterChars(bool on) {
    options_.FilterChars = on;
    viewport()->update();
}

void TOvcFileViewer::SetHighlightColors(const QColor& text, const QColor& background) {
    highlightText_ = text;
    highlightBack_ = background;
    viewport()->update();
}

void TOvcFileViewer::SetFontNameSize(const std::string& name, int pointSize) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString family = QString::fromStdString(name);
    // The named family is used only when installed (any case); otherwise the system's fixed-pitch
    // font stays. A new font changes row height, so the cached last top is dropped.
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) f.setFamily(family);
    f.setPointSize(std::max(1, pointSize));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    setFont(f);
    viewport()->setFont(f);
    lastTop_ = kNoLine;
    UpdateScrollBars();
}

// ---------------------------------------------------------------- rows

int TOvcFileViewer::CharWidth() const {
    // Column width is the width of 'M', at least 1 so the divisions by it stay valid.
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int TOvcFileViewer::RowHeight() const {
    return std::max(1, fontMetrics().height());
}

int TOvcFileViewer::RowsShown() const {
    // At least one row counts as shown, even when the viewport is shorter than a row.
    return std::max(1, viewport()->height() / RowHeight());
}

uint64_t TOvcFileViewer::NextRow(uint64_t pos) {
    // In hex, a row exists only if it starts before the end: with size 32, the row after 16 would
    // start at 32, so kNoLine is returned.
    if (hex_) return pos + kHexRowBytes < file_.Size() ? pos + kHexRowBytes : kNoLine;
    return file_.NextLineStart(pos);
}

uint64_t TOvcFileViewer::PrevRow(uint64_t pos) {
    if (hex_) return pos >= kHexRowBytes ? pos - kHexRowBytes : kNoLine;
    return file_.PrevLineStart(pos);
}

// Collects up to `count` rows from top_, stopping at the file's end; a closed or empty file gives
// none.
std::vector<TOvcFileViewer::TRow> TOvcFileViewer::Rows(int count) {
    std::vector<TRow> rows;
    if (!IsOpen() || file_.Size() == 0) return rows;
    for (uint64_t at = top_; at != kNoLine && static_cast<int>(rows.size()) < count; at = NextRow(at)) {
        TRow row{at, {}};
        if (hex_) {
            row.bytes.resize(kHexRowBytes);
            // The last hex row is shrunk to the bytes Read actually returned.
            row.bytes.resize(file_.Read(at, row.bytes.data(), row.bytes.size()));
        } else {
            row.bytes = file_.LineBytes(at);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Hex rows are Latin-1 text from HexRow; text rows come from MakeDisplayLine as UCS-4 code points
// under the current options.
QString TOvcFileViewer::RowText(const TRow& row) const {
    if (hex_) {
        const std::string s = HexRow(row.start, reinterpret_cast<const unsigned char*>(row.bytes.data()),
                                     row.bytes.size(), options_);
        return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    }
    const TDisplayLine line = MakeDisplayLine(row.bytes, options_);
    return QString::fromUcs4(line.Text.data(), static_cast<qsizetype>(line.Text.size()));
}

std::vector<QString> TOvcFileViewer::VisibleRows() {
    std::vector<QString> out;
    for (const TRow& r : Rows(RowsShown()))
        out.push_back(RowText(r));
    return out;
}

// ---------------------------------------------------------------- position

uint64_t TOvcFileViewer::LastTop() {
    if (lastTop_ != kNoLine) return lastTop_;
    uint64_t at = 0;
    if (IsOpen() && file_.Size() > 0) {
        at = hex_ ? (file_.Size() - 1) - (file_.Size() - 1) % kHexRowBytes : file_.LastLineStart();
        for (int i = 1; i < RowsShown(); ++i) {
            const uint64_t prev = PrevRow(at);
            if (prev == kNoLine) break;
            at = prev;
        }
    }
    return lastTop_ = at;
}

void TOvcFileViewer::SetTop(uint64_t pos) {
    // Clamping to LastTop keeps the view from scrolling past the screen that shows the end.
    top_ = std::min(pos, LastTop());
    UpdateScrollBars();
    viewport()->update();
}

// Forward steps stop at the last top, backward steps at the first row, so extra delta is ignored.
void TOvcFileViewer::ScrollRows(int delta) {
    uint64_t at = top_;
    const uint64_t last = LastTop();
    for (; delta > 0 && at < last; --delta) {
        const uint64_t next = NextRow(at);
        if (next == kNoLine) break;
        at = next;
    }
    for (; delta < 0; ++delta) {
        const uint64_t prev = PrevRow(at);
        if (prev == kNoLine) break;
        at = prev;
    }
    SetTop(at);
}

void TOvcFileViewer::GoToStart() {
    SetTop(0);
}

void TOvcFileViewer::GoToEnd() {
    SetTop(LastTop());
}

void TOvcFileViewer::ShowPosition(uint64_t pos) {
    // Walks at most RowsShown() - 1 rows from top_; if the row is reached it is visible, otherwise
    // (or when it lies above top_) it becomes the top row, as far as SetTop's clamp allows.
    const uint64_t row = hex_ ? pos - pos % kHexRowBytes : file_.LineStartOf(pos);
    if (row >= top_) {
        uint64_t at = top_;
        for (int i = 1; i < RowsShown() && at != kNoLine && at < row; ++i)
            at = NextRow(at);
        if (at != kNoLine && at >= row) return; // already on screen
    }
    SetTop(row);
}

void TOvcFileViewer::SetSelection(uint64_t start, uint64_t length) {
    selStart_ = start;
    selLength_ = length;
    viewport()->update();
}

// ---------------------------------------------------------------- scroll bars

// The vertical bar counts bytes (hex: rows of 16), scaled down when a file has more than fit an int.
void TOvcFileViewer::UpdateScrollBars() {
    // Blocking the bar's signals and setting syncing_ keep the values set here from feeding back
    // through scrollContentsBy into SetTop.
    const QSignalBlocker quiet(verticalScrollBar());
    syncing_ = true;
    const uint64_t unit = hex_ ? kHexRowBytes : 1;
    const uint64_t units = IsOpen() ? LastTop() / unit : 0;
    // For example, a 3 GB last top in text mode gives units 3,221,225,472, scale 3 + 1 = 4; small
    // files get scale 1.
    scale_ = units / kMaxScrollValue + 1;
    verticalScrollBar()->setRange(0, static_cast<int>(units / scale_));
    verticalScrollBar()->setValue(static_cast<int>(top_ / unit / scale_));
    verticalScrollBar()->setPageStep(std::max(1, RowsShown()));
    const int columns = hex_ ? kHexColumns : static_cast<int>(kViewerMaxLine);
    const int visible = std::max(1, viewport()->width() / CharWidth());
    // The range lets the last column scroll fully into view; text rows use kViewerMaxLine columns.
    horizontalScrollBar()->setRange(0, IsOpen() ? std::max(0, columns - visible + 1) : 0);
    horizontalScrollBar()->setPageStep(visible);
    syncing_ = false;
}

// Only step and page actions are handled here; a slider drag falls to the default case and is
// handled by value in scrollContentsBy.
void TOvcFileViewer::ScrollBarMoved(int action) {
    int delta = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        delta = 1;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        delta = -1;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        // A page moves one row less than shown, so one row stays on screen.
        delta = RowsShown() - 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        delta = -(RowsShown() - 1);
        break;
    default:
        return;
    }
    ScrollRows(delta);
    // Resetting the slider to the value UpdateScrollBars just set cancels the bar's own step,
    // which would otherwise follow this action.
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void TOvcFileViewer::scrollContentsBy(int dx, int dy) {
    // Horizontal scrolling only needs a repaint, since paintEvent offsets by the bar's value.
    if (dx != 0) viewport()->update();
    if (dy == 0 || syncing_) return;
    const uint64_t unit = hex_ ? kHexRowBytes : 1;
    const auto value = static_cast<uint64_t>(verticalScrollBar()->value());
    // A value that already matches top_ is ignored, so with a scale above 1 the top is not snapped
    // to the start of its bucket.
    if (top_ / unit / scale_ == value) return;
    const uint64_t pos = value * scale_ * unit;
    // The value maps back to an offset, snapped in text mode to its line start: scale 4, value 10
    // gives offset 40 and the start of the line holding it.
    SetTop(hex_ ? pos : file_.LineStartOf(pos));
}

// ---------------------------------------------------------------- events

void TOvcFileViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes the rows shown, so the cached last top is recomputed and top_ pulled
    // back within it.
    lastTop_ = kNoLine;
    top_ = std::min(top_, LastTop());
    UpdateScrollBars();
}

void TOvcFileViewer::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* h = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down:
        ScrollRows(1);
        break;
    case Qt::Key_Up:
        ScrollRows(-1);
        break;
    case Qt::Key_PageDown:
        ScrollRows(RowsShown() - 1);
        break;
    case Qt::Key_PageUp:
        ScrollRows(-(RowsShown() - 1));
        break;
    case Qt::Key_Home:
        // Without Ctrl, Home and End scroll horizontally to the first or last column.
        ctrl ? GoToStart() : h->setValue(0);
        break;
    case Qt::Key_End:
        ctrl ? GoToEnd() : h->setValue(h->maximum());
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - 1);
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TOvcFileViewer::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 40; // three rows per notch
    // Wheel down gives a negative delta, hence the sign flip to scroll forward; deltas under 40 do
    // nothing.
    if (steps != 0) ScrollRows(-steps);
    event->accept();
}

void TOvcFileViewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const int cw = CharWidth(), lh = RowHeight(), ascent = fontMetrics().ascent();
    // Two pixels of margin, shifted left by the horizontal bar's value in columns.
    const int x0 = 2 - horizontalScrollBar()->value() * cw;
    const uint64_t selEnd = selStart_ + selLength_;
    int y = 0;
    // One extra row is drawn so a partly visible bottom row is painted too.
    for (const TRow& row : Rows(RowsShown() + 1)) {
        const QString text = RowText(row);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(x0, y + ascent, text);
        // The selected part of the row, drawn again in the highlight colours.
        const uint64_t rowEnd = row.start + row.bytes.size();
        // Selection [selStart_, selEnd) overlaps row [row.start, rowEnd) here; a and b are its
        // byte offsets within the row.
        if (selLength_ > 0 && selStart_ < rowEnd && selEnd > row.start) {
            const auto a = static_cast<int>(std::max(selStart_, row.start) - row.start);
            const auto b = static_cast<int>(std::min(selEnd, rowEnd) - row.start);
            std::vector<std::pair<int, int>> spans; // [first column, last column)
            if (hex_) {
                // Each hex byte takes 3 columns from 10 and one column from 59; bytes 0 to 2
                // highlight [10, 15) and [59, 61).
                spans = {{10 + 3 * a, 10 + 3 * b - 1}, {59 + a, 59 + b}};
            } else {
                const TDisplayLine line = MakeDisplayLine(row.bytes, options_);
                // In text mode, line.Column gives the display columns of byte offsets a and b.
                spans = {{line.Column[static_cast<size_t>(a)], line.Column[static_cast<size_t>(b)]}};
            }
            for (auto [c0, c1] : spans) {
                const QRect r(x0 + c0 * cw, y, (c1 - c0) * cw, lh);
                p.fillRect(r, highlightBack_);
                p.setPen(highlightText_);
                p.drawText(x0 + c0 * cw, y + ascent, text.mid(c0, c1 - c0));
            }
        }
        y += lh;
    }
}
