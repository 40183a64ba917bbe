// Printing the editor's text: one paragraph a line, unwrapped, under the file name on every page.
#include "EditFile.h"

#include "EditLayout.h"
#include "Modal.h"
#include "OvcEditor.h"
#include "PrintTarget.h"
#include "PrintedPages.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// Columns, counted with tabs, after which a line is cut off on paper.
constexpr int kPrintedLine = 1024; // characters of a line that are printed

} // namespace

void TEditForm::PrintBtnClick() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled dialog prints nothing.
    if (ExecModal(dialog) != QDialog::Accepted) return;
    CheckPrintTarget(printer);
    PrintText(printer);
}

void TEditForm::PrintText(QPrinter& printer) {
    const TEditText& text = FileEditor->Text();
    QFont font = FileEditor->font();
    // Fixed pitch keeps the blanks that ExpandTabs makes lined up on paper.
    font.setFixedPitch(true);
    TPrintedPages pages(printer, QString::fromStdString(FileEditor->FileName()), font);
    std::string scratch;
    for (int i = 0; i < text.ParaCount(); ++i) {
        pages.BeginLine();
        const std::string& line = text.Para(i);
        // `printed` is the start of the character covering column 1024, or the line's end. The
        // printout therefore stops just before that column.
        const int printed = ByteAtColumn(line, 0, static_cast<int>(line.size()), kPrintedLine);
        const std::string_view shown =
            ExpandTabs(std::string_view(line).substr(0, static_cast<size_t>(printed)), scratch);
        pages.Text(pages.Left(), QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
        // Passes whether another paragraph follows this one.
        pages.EndLine(i + 1 < text.ParaCount());
    }
}
