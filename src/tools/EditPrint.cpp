// Printing the editor's text: one paragraph a line, unwrapped, under the file name on every page.
#include "EditFile.h"

#include "EditLayout.h"
#include "InOutError.h"
#include "Modal.h"
#include "OvcEditor.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace {

constexpr int kPrintedLine = 1024; // characters of a line that are printed

} // namespace

void TEditForm::PrintBtnClick() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    PrintText(printer);
}

void TEditForm::PrintText(QPrinter& printer) {
    const QString title = QString::fromStdString(FileEditor->FileName());
    const TEditText& text = FileEditor->Text();
    printer.setDocName(title);
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) throw EInOutError(Plat::kErrWriteFault, "The printer could not be started.");
    struct TEnd {
        QPainter& p;
        ~TEnd() { p.end(); } // the job ends however the printing ends
    } end{p};
    QFont font(FileEditor->font(), &printer);
    font.setFixedPitch(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(p.font(), &printer);
    const int lineHeight = fm.height();
    const int top = static_cast<int>(std::lround(printer.logicalDpiY() * 0.75));
    const int left = static_cast<int>(std::lround(printer.logicalDpiX() * 0.5));
    std::string scratch;
    int y = top;
    for (int i = 0; i < text.ParaCount(); ++i) {
        if (y == top) {
            p.drawText(left, y + fm.ascent(), title);
            y += 3 * lineHeight;
        }
        const std::string& line = text.Para(i);
        const std::string_view shown = ExpandTabs(
            std::string_view(line).substr(
                0, static_cast<size_t>(ByteAtColumn(line, 0, static_cast<int>(line.size()), kPrintedLine))),
            scratch);
        p.drawText(left, y + fm.ascent(),
                   QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
        y += lineHeight;
        if (y + lineHeight + top > printer.height() && i + 1 < text.ParaCount()) {
            if (!printer.newPage())
                throw EInOutError(Plat::kErrWriteFault, "The printer could not start a page.");
            y = top;
        }
    }
}
