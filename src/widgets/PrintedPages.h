// TPrintedPages: lines of text on a printer (or into a PDF file) under a heading that starts every
// page. Top margin three quarters of an inch, left margin half an inch; the heading is followed by
// two empty lines; a new page starts when the next line would reach the bottom margin (as high as
// the top one). The lines are as high as the printer font unless the caller sets another height.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

class QPrinter;

class TPrintedPages {
public:
    // Starts the job titled `heading`, in `font` taken to the printer's resolution, black on no
    // background. Raises EInOutError when the printer cannot be started.
    TPrintedPages(QPrinter& printer, const QString& heading, const QFont& font);
    ~TPrintedPages(); // the job ends however the printing ends
    TPrintedPages(const TPrintedPages&) = delete;
    TPrintedPages& operator=(const TPrintedPages&) = delete;

    const QFontMetrics& Metrics() const { return metrics_; }
    int Left() const { return left_; }
    void SetLineHeight(int height) { lineHeight_ = height; }

    // Begins a line; at the top of a page the heading is printed first.
    void BeginLine();
    // Prints `text` on the current line, starting at `x`.
    void Text(int x, const QString& text);
    // Moves below the current line; when `more` lines follow and the next would not fit, a new page.
    void EndLine(bool more);

private:
    QPrinter& printer_;
    QString heading_;
    QFont font_;
    QFontMetrics metrics_;
    QPainter painter_;
    int lineHeight_, top_, left_, y_;
};
