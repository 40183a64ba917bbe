// "&Print Directory...": the active file window's list on paper (or in a PDF file), one entry a line,
// in the list's font, under the window's caption on every page.
#include "ErrorReport.h"
#include "FileEntry.h"
#include "Main.h"
#include "Modal.h"
#include "PrintTarget.h"
#include "PrintedPages.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>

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
    TPrintedPages pages(printer, title, l.font());
    pages.SetLineHeight(pages.Metrics().boundingRect(title).height());
    const double scale = static_cast<double>(printer.logicalDpiX()) / std::max(1, l.logicalDpiX());
    const std::array<int, 5> x = ColumnStarts(w, pages.Left(), scale);
    const bool nameOnly = l.FileDetails() == TTreeFileDetails{fdName};
    auto text = [&](int at, const std::string& s) { pages.Text(at, QString::fromStdString(s)); };
    for (int i = 0; i < l.Count(); ++i) {
        pages.BeginLine();
        const char kind = l.TreeView() ? l.TreeEntryKind(i) : l.EntryKind(i);
        const std::string name = l.EntryName(i);
        text(x[fdName], kind == 'E' ? "[" + name + "]" : name);
        if (!nameOnly && (kind == 'E' || kind == 'F')) {
            text(x[fdSize], kind == 'E' ? std::string("<DIR>") : FileEntry::GroupThousands(l.EntrySize(i)));
            text(x[fdDate], DosDateText(l.EntryTime(i)).toStdString());
            text(x[fdTime], DosTimeText(l.EntryTime(i)).toStdString());
            text(x[fdAttr], FileEntry::AttrLetters(l.EntryAttr(i)));
        }
        pages.EndLine(i + 1 < l.Count());
    }
}

} // namespace

void TMainForm::PrintDirectory() {
    TChildForm* w = ActiveFileWindow();
    if (!w) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    CheckPrintTarget(printer);
    PrintFileList(printer, *w);
}
