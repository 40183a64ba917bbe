// "&Print Directory...": the active file window's list on paper (or in a PDF file), one entry a line,
// in the list's font, under the window's caption on every page.
#include "ErrorReport.h"
#include "FileEntry.h"
#include "InOutError.h"
#include "Main.h"
#include "Modal.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace {

// Where the columns of a detailed line start: the header's sections, scaled from the screen to the
// printer (the header's widths are screen pixels).
std::array<int, 5> ColumnStarts(const TChildForm& w, int left, double scale) {
    std::array<int, 5> x{};
    int at = 0;
    for (int c = fdName; c <= fdAttr; ++c) {
        x[static_cast<size_t>(c)] = left + static_cast<int>(std::lround(at * scale));
        at += w.Header1->sectionSize(c);
    }
    return x;
}

void PrintFileList(QPrinter& printer, const TChildForm& w) {
    const TTreeFileList& l = *w.TreeFileList1;
    const QString title = w.windowTitle();
    printer.setDocName(title);
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) throw EInOutError(Plat::kErrWriteFault, "The printer could not be started.");
    struct TEnd {
        QPainter& p;
        ~TEnd() { p.end(); } // the job ends however the printing ends
    } end{p};
    p.setFont(QFont(l.font(), &printer));
    const QFontMetrics fm(p.font(), &printer);
    const int lineHeight = fm.boundingRect(title).height();
    const int top = static_cast<int>(std::lround(printer.logicalDpiY() * 0.75));
    const int left = static_cast<int>(std::lround(printer.logicalDpiX() * 0.5));
    const double scale = static_cast<double>(printer.logicalDpiX()) / std::max(1, l.logicalDpiX());
    const std::array<int, 5> x = ColumnStarts(w, left, scale);
    const bool nameOnly = l.FileDetails() == TTreeFileDetails{fdName};
    auto line = [&](int at, int y, const std::string& text) {
        p.drawText(at, y + fm.ascent(), QString::fromStdString(text));
    };
    int y = top;
    for (int i = 0; i < l.Count(); ++i) {
        if (y == top) {
            p.drawText(left, y + fm.ascent(), title);
            y += 3 * lineHeight;
        }
        const char kind = l.TreeView() ? l.TreeEntryKind(i) : l.EntryKind(i);
        const std::string name = l.EntryName(i);
        line(x[fdName], y, kind == 'E' ? "[" + name + "]" : name);
        if (!nameOnly && (kind == 'E' || kind == 'F')) {
            line(x[fdSize], y,
                 kind == 'E' ? std::string("<DIR>") : FileEntry::GroupThousands(l.EntrySize(i)));
            line(x[fdDate], y, DosDateText(l.EntryTime(i)).toStdString());
            line(x[fdTime], y, DosTimeText(l.EntryTime(i)).toStdString());
            line(x[fdAttr], y, FileEntry::AttrLetters(l.EntryAttr(i)));
        }
        y += lineHeight;
        if (y + lineHeight + top > printer.height() && i + 1 < l.Count()) {
            if (!printer.newPage())
                throw EInOutError(Plat::kErrWriteFault, "The printer could not start a page.");
            y = top;
        }
    }
}

} // namespace

void TMainForm::PrintDirectory() {
    TChildForm* w = ActiveFileWindow();
    if (!w) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    PrintFileList(printer, *w);
}
