// The help window.
#include "HelpWindow.h"

#include "HelpTopics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<THelpWindow>& Instance() {
    // One help window for the whole program. The QPointer turns null if the window is deleted,
    // which lets OpenHelpWindow create it again.
    static QPointer<THelpWindow> window;
    return window;
}

void FreeHelpWindow() {
    // Registered as a Qt post routine, so it runs during application teardown and deletes the
    // window if it still exists.
    delete Instance().data();
}

QString ReadPage(const QString& path) {
    QFile f(path);
    // An unreadable page yields an empty string, so Search never lists it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString PageTitle(const QString& html, const QString& fallback) {
    // Non-greedy, ignoring case, with dot matching newlines, so a title split over lines is still
    // found and only the first title is taken; "<TITLE> Rename </TITLE>" gives "Rename".
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : fallback;
}

QString PlainText(const QString& html) {
    QTextDocument doc;
    // Parsing the HTML drops the tags, so search words match only visible text, never markup.
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

// ---------------------------------------------------------------- the browser

THelpBrowser::THelpBrowser(const QString& pagesDir, QWidget* parent)
    : QTextBrowser(parent), pagesDir_(QDir(pagesDir).canonicalPath()) {
    setOpenExternalLinks(false);
    // External links are never handed out. Every followed link goes through doSetSource, where
    // IsHelpUrl can refuse it.
    setOpenLinks(true);
    setSearchPaths({pagesDir_});
}

bool THelpBrowser::IsHelpUrl(const QUrl& url) const {
    // A missing pages folder has an empty canonical path, and then every URL is refused.
    if (!url.isLocalFile() || pagesDir_.isEmpty()) return false;
    const QFileInfo file(url.toLocalFile());
    // Both sides are canonical paths, so symlinks and ".." cannot lead out of the folder. Only
    // files directly inside it pass; files in subfolders do not.
    return file.isFile() && QDir(file.canonicalPath()).canonicalPath() == pagesDir_;
}

QString THelpBrowser::CurrentPage() const {
    const QUrl url = source();
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    // A source of ".../help/search.html#date" gives "search.html#date", the same form that
    // ShowPage takes.
    return url.hasFragment() ? name + QLatin1Char('#') + url.fragment() : name;
}

void THelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // A link within the page shown ("#part") is resolved against it.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // A refused link leaves the shown page and the history unchanged. The window reports it in its
    // status line.
    if (!IsHelpUrl(url)) {
        emit Refused(name);
        return;
    }
    QTextBrowser::doSetSource(url, type);
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // Images and style sheets are loaded here as well, so a page cannot pull any resource from
    // outside the folder. An empty QVariant loads nothing.
    if (!IsHelpUrl(url)) return {};
    return QTextBrowser::loadResource(type, url);
}

// ---------------------------------------------------------------- the window

THelpWindow::THelpWindow(const QString& pagesDir) : pagesDir_(pagesDir) {
    setWindowTitle(QStringLiteral("Thistlebrook Help"));
    // Closing only hides the window, so the single instance and its history survive until the next
    // request.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Help open beside the main window does not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    Browser = new THelpBrowser(pagesDir, this);
    ContentsBtn = new QPushButton(QStringLiteral("&Contents"), this);
    BackBtn = new QPushButton(QStringLiteral("< &Back"), this);
    ForwardBtn = new QPushButton(QStringLiteral("&Forward >"), this);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    SearchBox = new QLineEdit(this);
    searchLabel->setBuddy(SearchBox);
    SearchBtn = new QPushButton(QStringLiteral("F&ind"), this);
    Results = new QListWidget(this);
    // The results list stays hidden until a search is run.
    Results->hide();
    Status = new QLabel(this);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ContentsBtn), static_cast<QWidget*>(BackBtn),
                       static_cast<QWidget*>(ForwardBtn), static_cast<QWidget*>(searchLabel)})
        bar->addWidget(w);
    bar->addWidget(SearchBox, 1);
    bar->addWidget(SearchBtn);
    auto* split = new QSplitter(this);
    split->addWidget(Results);
    split->addWidget(Browser);
    // The browser, at index 1, gets stretch factor 3, so resizing favours it over the results
    // list.
    split->setStretchFactor(1, 3);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(split, 1);
    column->addWidget(Status);

    BackBtn->setEnabled(false);
    ForwardBtn->setEnabled(false);
    connect(ContentsBtn, &QPushButton::clicked, this, [this] { ShowPage(kHelpContentsPage); });
    connect(BackBtn, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardBtn, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    // The buttons follow the browser's history and are enabled only while there is a page to go
    // back or forward to.
    connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn, &QWidget::setEnabled);
    // Each successful page change clears an earlier refusal or search message.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { Status->clear(); });
    connect(Browser, &THelpBrowser::Refused, this, [this](const QUrl& url) {
        Status->setText(QStringLiteral("The link \"%1\" leads outside the help and is not opened.")
                            .arg(url.toDisplayString()));
    });
    connect(SearchBox, &QLineEdit::returnPressed, this, [this] { Search(SearchBox->text()); });
    connect(SearchBtn, &QPushButton::clicked, this, [this] { Search(SearchBox->text()); });
    // Activation (Enter or double-click) and a single click both open a result.
    connect(Results, &QListWidget::itemActivated, this, &THelpWindow::OpenResult);
    connect(Results, &QListWidget::itemClicked, this, &THelpWindow::OpenResult);
    // Escape puts the window away; it is kept for the next request.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(720, 560);
}

void THelpWindow::ShowPage(const QString& page) {
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    // For "crypt.html#decrypt", hash is 10, so the file is crypt.html and the fragment is
    // "decrypt". Without a '#', the whole string is the file name.
    QUrl url = QUrl::fromLocalFile(pagesDir_ + QLatin1Char('/') + page.left(hash < 0 ? page.size() : hash));
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    // setSource goes through doSetSource, so pages opened here are checked against the folder too.
    Browser->setSource(url);
}

void THelpWindow::Search(const QString& text) {
    // Words are split on spaces only, and empty pieces are dropped, so "  zip  split " gives two
    // words. A blank search hides the list.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Results->clear();
    if (words.isEmpty()) {
        Results->hide();
        return;
    }
    // Only .html files directly in the folder are searched. They are taken in file-name order, so
    // results are ordered by file name, not by title.
    const QStringList pages = QDir(pagesDir_).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        const QString html = ReadPage(pagesDir_ + QLatin1Char('/') + page);
        const QString plain = PlainText(html);
        // A page matches only when it contains every word, ignoring case and matching substrings,
        // so "zip" also matches "unzip".
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString& w) {
            return plain.contains(w, Qt::CaseInsensitive);
        });
        if (!all) continue;
        auto* item = new QListWidgetItem(PageTitle(html, page), Results);
        // The file name is stored in the item, so OpenResult opens the right page whatever the
        // title shows.
        item->setData(Qt::UserRole, page);
    }
    Results->show();
    // The count is the number of pages listed, and the message repeats the raw search text.
    Status->setText(Results->count() == 0
                        ? QStringLiteral("No page holds \"%1\".").arg(text)
                        : QStringLiteral("%1 pages hold \"%2\".").arg(Results->count()).arg(text));
}

void THelpWindow::OpenResult(QListWidgetItem* item) {
    if (!item) return;
    ShowPage(item->data(Qt::UserRole).toString());
    const QStringList words = SearchBox->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the first search word is highlighted, at its next occurrence in the newly loaded page.
    if (!words.isEmpty()) Browser->find(words.first());
}

// ---------------------------------------------------------------- opening

namespace {
// The window the help must stand beside. A modal dialog blocks every other window but its own, and
// a window kept on top (the search window) would hide the help: made the transient child of either,
// the help window stays usable and in front of it, and is free again once that window is gone.
QWidget* HelpOwner() {
    // A running modal dialog takes priority over a window that is kept on top.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    // An ordinary active window gives null, and the help then stands as an independent window.
    return active && active->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? active : nullptr;
}
} // namespace

THelpWindow* HelpWindowOpened() {
    return Instance().data();
}

bool OpenHelpWindow(const QString& page) {
    const QString dir = HelpPagesDir();
    // The pages count as installed only if the chosen folder holds the contents page. The window
    // keeps the folder it was created with.
    if (!QFileInfo(dir + QLatin1Char('/') + kHelpContentsPage).isFile()) return false;
    if (!Instance()) {
        Instance() = new THelpWindow(dir); // freed with the application, like the alert dialog
        // The post routine frees the window during teardown, the same way the shared alert dialog
        // is freed.
        qAddPostRoutine(FreeHelpWindow);
    }
    THelpWindow* window = Instance();
    window->ShowPage(page);
    window->show();
    // The native window exists only after show(). The owner is re-evaluated on every request, so
    // help opened from a dialog is released from it when reopened elsewhere.
    if (QWindow* handle = window->windowHandle()) {
        QWidget* owner = HelpOwner();
        // The help window is never made its own transient parent.
        handle->setTransientParent(owner && owner != window ? owner->windowHandle() : nullptr);
    }
    window->raise();
    window->activateWindow();
    return true;
}
