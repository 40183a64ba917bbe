// TTreeFileList: geometry, scrolling, the header in step, mouse and keyboard input, shell menu.
#include "TreeFILELIST.h"

#include "InOutError.h"
#include "ShellMenu.h"
#include "WinPath.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

TTreeFileList::TTreeFileList(QWidget* parent) : QAbstractScrollArea(parent) {
    // The highlight colours are taken from the palette once, here; after that only SetHighlightFG
    // and SetHighlightBG change them.
    highlightFG_ = palette().color(QPalette::HighlightedText);
    highlightBG_ = palette().color(QPalette::Highlight);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // The vertical scroll value is the top row index, so one arrow step moves one row.
    verticalScrollBar()->setSingleStep(1);
    // The row height comes first, because ExtentChanged ends in UpdateScrollBars, which divides by
    // it.
    RecomputeItemHeight();
    ExtentChanged();
}

TTreeFileList::~TTreeFileList() = default;

void TTreeFileList::SetHighlightFG(const QColor& c) {
    // An unchanged colour skips the repaint.
    if (c == highlightFG_) return;
    highlightFG_ = c;
    viewport()->update();
}

void TTreeFileList::SetHighlightBG(const QColor& c) {
    if (c == highlightBG_) return;
    highlightBG_ = c;
    viewport()->update();
}

void TTreeFileList::SetHeader(QWidget* header) {
    header_ = header;
    SyncHeader();
}

void TTreeFileList::SetFileDetails(TTreeFileDetails value) {
    TFileListModel::SetFileDetails(value);
}
void TTreeFileList::SetZipDetails(TZipDetails value) {
    TFileListModel::SetZipDetails(value);
}

// Row height: the larger of 18 and twice the font's pixel height less its point size, even.
void TTreeFileList::RecomputeItemHeight() {
    QFontInfo fi(font());
    int h = std::max(18, 2 * std::abs(fi.pixelSize()) - std::abs(fi.pointSize()));
    // Example: a pixel height of 16 and a point size of 11 give 32 - 11 = 21, rounded down to 20;
    // small fonts stay at 18.
    itemHeight_ = h & ~1;
    UpdateScrollBars();
}

int TTreeFileList::VisibleRows() const {
    // Only whole rows count, and never fewer than one: a 100-pixel viewport with 18-pixel rows
    // gives 5.
    return std::max(1, viewport()->height() / itemHeight_);
}

int TTreeFileList::ItemAt(const QPoint& p) const {
    // Checked first because integer division would turn any y from -17 to -1 into row TopIndex.
    if (p.y() < 0) return -1;
    // Example: with TopIndex 10, y 40 and 18-pixel rows this gives row 12; a row past the last
    // entry gives -1.
    int i = TopIndex() + p.y() / itemHeight_;
    return i < Count() ? i : -1;
}

QRect TTreeFileList::ItemRect(int index) const {
    // x is shifted left by the horizontal scroll, and the width is the larger of the view and the
    // extent, so a row spans all visible columns; rows above the top get a negative y.
    return QRect(-horizontalScrollBar()->value(), (index - TopIndex()) * itemHeight_,
                 std::max(viewport()->width(), extent_), itemHeight_);
}

void TTreeFileList::ListChanged() {
    // Ignored while UpdateScrollBars sets ranges and values, so those changes do not start another
    // round.
    if (syncing_) return;
    // The name-only extent depends on the names: measured again when the rows changed in number.
    if (Count() != extentCount_) {
        extentCount_ = Count();
        ExtentChanged();
        // ExtentChanged already updates the scroll bars and repaints.
        return;
    }
    UpdateScrollBars();
    viewport()->update();
}

void TTreeFileList::BusyCursor(bool busy) {
    if (busy)
        setCursor(BusyCursorShape);
    else
        unsetCursor();
}

// Horizontal extent. Name-only view: each displayed name plus 20 pixels is measured in turn until
// one is wider than the view; the last measured width is the extent. Detail view: the sum of the
// shown columns.
void TTreeFileList::ExtentChanged() {
    int extent = 0;
    // Name-only means that the detail set is exactly the name column; any other set is measured by
    // its columns.
    if (IsZipFile() ? ZipDetails() == TZipDetails{zdName} : FileDetails() == TTreeFileDetails{fdName}) {
        // The widest name sets the extent, so the scroll range reaches all of it. ASCII names are
        // measured from a table of character advances (a folder may hold 100,000 names); other
        // names through the font.
        QFontMetrics fm(font());
        std::array<int, 128> advance;
        for (int c = 0; c < 128; ++c)
            advance[static_cast<size_t>(c)] = fm.horizontalAdvance(QChar(c));
        // Every entry is measured, and the largest width plus 20 is kept: a name whose advances
        // add up to 95 gives 115 unless another name is wider.
        for (int i = 0; i < Count(); ++i) {
            std::string name = IsZipFile() ? ZipEntryName(i) : EntryName(i);
            int w = 0;
            bool ascii = true;
            for (unsigned char ch : name) {
                // A byte of 128 or more ends the table sum, and the whole name is measured again
                // through the font, read as UTF-8.
                if (ch >= 128) {
                    ascii = false;
                    break;
                }
                w += advance[ch];
            }
            if (!ascii) w = fm.horizontalAdvance(QString::fromStdString(name));
            extent = std::max(extent, w + 20);
        }
    } else if (IsZipFile()) {
        // The columns run in enum order from name to attributes, and only those in the set add
        // their width.
        for (int c = zdName; c <= zdAttr; ++c)
            if (ZipDetails().Has(static_cast<TZipDetailItems>(c))) extent += ZipColumnWidth(c);
    } else {
        for (int c = fdName; c <= fdAttr; ++c)
            if (FileDetails().Has(static_cast<TTreeFileDetailItems>(c))) extent += FileColumnWidth(c);
    }
    extent_ = extent;
    UpdateScrollBars();
    viewport()->update();
}

void TTreeFileList::UpdateScrollBars() {
    // setRange and setValue can call scrollContentsBy; the flag makes it ignore those calls, so
    // here the top row comes only from TopIndex.
    syncing_ = true;
    int rows = VisibleRows();
    // Example: 50 entries and 10 visible rows allow top rows 0 to 40, so the last entry can sit at
    // the bottom; fewer entries than rows give a range of 0.
    verticalScrollBar()->setRange(0, std::max(0, Count() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setValue(TopIndex());
    // The horizontal range is how far the extent exceeds the view, and one page is one view width.
    horizontalScrollBar()->setRange(0, std::max(0, extent_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    syncing_ = false;
    SyncHeader();
}

// The header moves with the list's horizontal scrolling: left edge -(scroll position), width the
// header parent's client width plus the scroll position.
void TTreeFileList::SyncHeader() {
    if (!header_) return;
    int pos = horizontalScrollBar()->value();
    int parentWidth = header_->parentWidget() ? header_->parentWidget()->width() : header_->width();
    // Example: a scroll of 30 with a parent width of 500 puts the header at x -30 with width 530,
    // so its columns line up with the scrolled rows and its right edge stays at the parent's.
    header_->setGeometry(-pos, header_->y(), parentWidth + pos, header_->height());
}

void TTreeFileList::scrollContentsBy(int, int) {
    if (syncing_) return;
    // The deltas are not used: the top row is read from the vertical bar, and ItemRect reads the
    // horizontal offset again when painting.
    SetTopIndex(verticalScrollBar()->value());
    SyncHeader();
    viewport()->update();
}

void TTreeFileList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A new height changes the number of visible rows and so the ranges.
    UpdateScrollBars();
}

void TTreeFileList::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        RecomputeItemHeight();
        // The row height comes before the extent, because both the scroll ranges and the name
        // widths depend on the font.
        ExtentChanged();
    }
}

// ---------------------------------------------------------------- input

// Moves the current row as the keyboard or the mouse asks: Shift extends from the anchor, Ctrl moves
// only the focus (multi-select); then the selection rules run and OnChange fires.
void TTreeFileList::MoveCurrent(int index, Qt::KeyboardModifiers mods) {
    // An empty list ignores every move.
    if (Count() == 0) return;
    // Example: with 5 entries, Up from row 0 asks for -1 and PageDown from row 3 asks for 13;
    // these become 0 and 4.
    index = std::clamp(index, 0, Count() - 1);
    if (!MultiSelect()) {
        SetItemIndex(index);
    } else if (mods & Qt::ShiftModifier) {
        // With no anchor yet, the range starts at the current row, or at row 0 when no row is
        // current.
        if (anchor_ < 0) anchor_ = std::max(ItemIndex(), 0);
        ClearSelection();
        for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i)
            SetSelected(i, true);
        MakeCurrent(index);
    } else if (mods & Qt::ControlModifier) {
        // The selection is left as it is; Space or Ctrl+click then toggles the focused row.
        MakeCurrent(index);
    } else {
        ClearSelection();
        SetSelected(index, true);
        MakeCurrent(index);
        // A plain move sets the anchor that a later Shift move extends from.
        anchor_ = index;
    }
    int rows = VisibleRows();
    // Example: with top row 10 and 5 visible rows, a move to row 17 sets the top to 13, so row 17
    // is the last visible row.
    if (index < TopIndex())
        SetTopIndex(index);
    else if (index >= TopIndex() + rows)
        SetTopIndex(index - rows + 1);
    UserSelectionChanged();
}

void TTreeFileList::keyPressEvent(QKeyEvent* e) {
    int cur = ItemIndex();
    int page = VisibleRows();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter act like a double-click on the current row.
        emit DblClick();
        return;
    case Qt::Key_Up:
        MoveCurrent(cur - 1, e->modifiers());
        return;
    case Qt::Key_Down:
        MoveCurrent(cur + 1, e->modifiers());
        return;
    case Qt::Key_PageUp:
        MoveCurrent(cur - page, e->modifiers());
        return;
    case Qt::Key_PageDown:
        MoveCurrent(cur + page, e->modifiers());
        return;
    case Qt::Key_Home:
        MoveCurrent(0, e->modifiers());
        return;
    case Qt::Key_End:
        MoveCurrent(Count() - 1, e->modifiers());
        return;
    case Qt::Key_Space:
        // Space toggles only in multi-select and only with a current row; otherwise it reaches the
        // base class, since a space is neither a letter nor a digit.
        if (MultiSelect() && cur >= 0) {
            SetSelected(cur, !Selected(cur));
            UserSelectionChanged();
            return;
        }
        break;
    default:
        break;
    }
    QString text = e->text();
    // A letter or digit typed without Ctrl starts the type-ahead search; for a surrogate pair both
    // code units are passed, so the character stays whole.
    if (text.size() >= 1 && text.at(0).isLetterOrNumber() && !(e->modifiers() & Qt::ControlModifier)) {
        KeySearch(text.left(text.at(0).isHighSurrogate() ? 2 : 1).toStdString());
        // The row the search landed on becomes the anchor for a later Shift move.
        anchor_ = ItemIndex();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void TTreeFileList::mousePressEvent(QMouseEvent* e) {
    // The list takes the focus on any click, even on empty space or with another button.
    setFocus(Qt::MouseFocusReason);
    int i = ItemAt(e->position().toPoint());
    if (i < 0 || e->button() != Qt::LeftButton) {
        // A right click on an unselected row makes that row current, so a context menu acts on it;
        // on a selected row the selection is kept.
        if (i >= 0 && e->button() == Qt::RightButton && !Selected(i)) MoveCurrent(i, {});
        return;
    }
    if (MultiSelect() && (e->modifiers() & Qt::ControlModifier)) {
        SetSelected(i, !Selected(i));
        MakeCurrent(i);
        anchor_ = i;
        UserSelectionChanged();
        return;
    }
    // Only Shift is passed on, so in single-select a Ctrl+click counts as a plain click.
    MoveCurrent(i, e->modifiers() & Qt::ShiftModifier);
}

void TTreeFileList::mouseReleaseEvent(QMouseEvent* e) {
    // Emitted for every button, whether or not the point is on a row, in the same coordinates that
    // ItemAt takes.
    emit MouseUp(e->button(), e->position().toPoint());
}

void TTreeFileList::mouseDoubleClickEvent(QMouseEvent* e) {
    // Double-clicks on the empty space below the rows are ignored.
    if (e->button() == Qt::LeftButton && ItemAt(e->position().toPoint()) >= 0) emit DblClick();
}

QHeaderView* MakeListHeader(QWidget* parent, const char* name, const QStringList& labels) {
    // The model has no rows, only one column per label, and `parent` owns both the model and the
    // header.
    auto* model = new QStandardItemModel(0, static_cast<int>(labels.size()), parent);
    model->setHorizontalHeaderLabels(labels);
    auto* h = new QHeaderView(Qt::Horizontal, parent);
    h->setObjectName(QString::fromLatin1(name));
    h->setModel(model);
    h->setMinimumSectionSize(0);
    // The column titles are for display only and cannot be clicked.
    h->setSectionsClickable(false);
    h->setStretchLastSection(true);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setFixedHeight(20);
    return h;
}

// ---------------------------------------------------------------- shell context menu

std::vector<Plat::TShellMenuItem> TTreeFileList::ShellMenuOffered(const std::string& path, char kind) const {
    std::vector<Plat::TShellMenuItem> items = Plat::ShellMenuItems(path);
    std::erase_if(items, [kind](const Plat::TShellMenuItem& it) {
        const std::string& c = it.command;
        // For kinds 'C' and 'D' only separators (empty command), "open" and "properties" remain;
        // kind 'B' loses cut, copy, delete and rename; any other kind keeps every command.
        if (kind == 'C' || kind == 'D') return !c.empty() && c != "open" && c != "properties";
        if (kind == 'B') return c == "cut" || c == "copy" || c == "delete" || c == "rename";
        return false;
    });
    // Explore and Find are never offered; the commands the policy can take away follow the menu
    // rights, so the context menu cannot run what the buttons and menus no longer offer.
    static const std::pair<const char*, size_t> kGuarded[] = {
        {"&OPEN", 0},      {"P&ROPERTIES", 1},   {"&DELETE", 2}, {"RENA&ME", 4},
        {"&FORMAT...", 5}, {"COP&Y DISK...", 6}, {"CU&T", 7},    {"&COPY", 8},
    };
    std::erase_if(items, [&](const Plat::TShellMenuItem& it) {
        // Captions are compared uppercased with their "&" markers, so only exact captions such as
        // "&Open" match.
        const std::string up = Plat::UpperCase(it.caption);
        if (up == "&EXPLORE" || up == "&FIND...") return true;
        for (auto [caption, right] : kGuarded)
            if (up == caption) return !MenuRights[right];
        return false;
    });
    // No separator at the start, at the end or twice in a row.
    std::vector<Plat::TShellMenuItem> tidy;
    for (const Plat::TShellMenuItem& it : items)
        if (!it.command.empty() || (!tidy.empty() && !tidy.back().command.empty())) tidy.push_back(it);
    while (!tidy.empty() && tidy.back().command.empty())
        tidy.pop_back();
    return tidy;
}

bool TTreeFileList::ShellMenu(const std::string& path, int x, int y, const std::string& verb, char kind) {
    std::vector<Plat::TShellMenuItem> items = ShellMenuOffered(path, kind);
    const Plat::TShellMenuItem* chosen = nullptr;
    // A given verb is matched against the uppercased caption, "&" included; when several match,
    // the last one wins, and when none matches the menu is shown instead.
    if (!verb.empty()) {
        std::string want = Plat::UpperCase(verb);
        for (const Plat::TShellMenuItem& it : items)
            if (Plat::UpperCase(it.caption) == want) chosen = &it;
    }
    if (!chosen) {
        // With nothing to offer, the result is false and no menu is shown.
        if (items.empty()) return false;
        QMenu menu(this);
        for (const Plat::TShellMenuItem& it : items) {
            if (it.command.empty()) {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(QString::fromStdString(it.caption));
            // The command is stored with the action, so the choice can be found again in `items`.
            a->setData(QString::fromStdString(it.command));
        }
        // x and y are viewport coordinates.
        QAction* picked = menu.exec(viewport()->mapToGlobal(QPoint(x, y)));
        // Closing the menu without choosing returns false.
        if (!picked) return false;
        for (const Plat::TShellMenuItem& it : items)
            if (it.command == picked->data().toString().toStdString()) chosen = &it;
        if (!chosen) return false;
    }
    // Open and explore go to OnShellOpen when it is set, so the list handles them itself instead
    // of the shell.
    if ((chosen->command == "open" || chosen->command == "explore") && OnShellOpen) {
        OnShellOpen(path);
        return true;
    }
    // Any other command is run by the platform's shell on `path`, and its result goes to CheckIO
    // together with the path.
    CheckIO(Plat::InvokeShellCommand(path, chosen->command, this), path);
    return true;
}
