// The help window: the program's own pages in a text browser, with the contents, back and
// forward, a search through every page, and links between the pages. One window, modeless, reused
// for every request.
//
// The window shows the pages of the help folder and nothing else: a link that leads anywhere else
// (another folder, a web address, mail) is refused with a line in the window's status bar, and no
// link is ever handed to the desktop or to another program.
#pragma once

#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The browser of the help window; it loads only files of its pages folder.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    THelpBrowser(const QString& pagesDir, QWidget* parent);

    // True for a page of the pages folder (with or without an anchor).
    bool IsHelpUrl(const QUrl& url) const;
    // The page shown: its file name, with "#anchor" when it was opened at one.
    QString CurrentPage() const;

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void Refused(const QUrl& url);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QString pagesDir_;
};

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(const QString& pagesDir);

    // Shows `page` ("name.html" or "name.html#anchor") and brings the window forward.
    void ShowPage(const QString& page);
    // Searches every page for all the words of `text`; the pages found are listed.
    void Search(const QString& text);

    THelpBrowser* Browser;
    QPushButton* ContentsBtn;
    QPushButton* BackBtn;
    QPushButton* ForwardBtn;
    QLineEdit* SearchBox;
    QPushButton* SearchBtn;
    QListWidget* Results;
    QLabel* Status;

private:
    void OpenResult(QListWidgetItem* item);
    QString pagesDir_;
};

// The help window if one was opened (it is kept, hidden, after it is closed), else nullptr.
THelpWindow* HelpWindowOpened();

// Opens the help window (creating it on first use) at `page`, in front of any modal dialog that is
// running so that it can be read and used beside it. False when the pages are not installed.
bool OpenHelpWindow(const QString& page);
