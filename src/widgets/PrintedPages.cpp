// Lines of text on a printer, under a heading on every page.
#include "PrintedPages.h"

#include "InOutError.h"

#include <QPrinter>
#include <cmath>

TPrintedPages::TPrintedPages(QPrinter& printer, const QString& heading, const QFont& font)
    : printer_(printer), heading_(heading), font_(font, &printer), metrics_(font_, &printer) {
    printer.setDocName(heading);
    printer.setFullPage(true);
    if (!painter_.begin(&printer))
        throw EInOutError(Plat::kErrWriteFault, "The printer could not be started.");
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    painter_.setBackgroundMode(Qt::TransparentMode);
    lineHeight_ = metrics_.height();
    // The margins are in device pixels, taken from the printer's resolution: at 600 dpi the top
    // margin is 450 and the left one 300.
    top_ = static_cast<int>(std::lround(printer.logicalDpiY() * 0.75));
    left_ = static_cast<int>(std::lround(printer.logicalDpiX() * 0.5));
    y_ = top_;
}

TPrintedPages::~TPrintedPages() {
    painter_.end();
}

void TPrintedPages::BeginLine() {
    // y_ equals top_ only at the start of a page, so the heading prints once per page, before that
    // page's first line.
    if (y_ != top_) return;
    Text(left_, heading_);
    y_ += 3 * lineHeight_;
}

void TPrintedPages::Text(int x, const QString& text) {
    // drawText takes the baseline, so the ascent is added to the top of the line.
    painter_.drawText(x, y_ + metrics_.ascent(), text);
}

void TPrintedPages::EndLine(bool more) {
    y_ += lineHeight_;
    // The bottom margin equals top_. The page breaks when the bottom of the next line would pass
    // the printer height minus top_, and only when more lines follow.
    if (!more || y_ + lineHeight_ + top_ <= printer_.height()) return;
    if (!printer_.newPage()) throw EInOutError(Plat::kErrWriteFault, "The printer could not start a page.");
    y_ = top_;
}
