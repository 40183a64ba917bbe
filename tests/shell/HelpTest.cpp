// The help: every context number the program passes has its topic, the pages link only to each
// other, the help window follows links, goes back and forward, searches, and refuses every link
// that leads outside the help; F1, "&Windows Help" and the dialogs' Help buttons open it at their
// topic in the real main window, and so does F1 in a dialog.
#include "Help.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "Main.h"

#include "DialogScript.h"
#include "HostPath.h"
#include "QXSpeedButton.h"
#include "Search.h"
#include "Wait.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The help context numbers the sources pass: the literals inside ShowHelpTopic(...) (both arms of
// a choice too), the numbers of the constants and tables it is given by name ("topics[i]"), and
// the numbers handed to the helpers that pass them on.
std::map<int, QString> ContextsInTheCode() {
    static const QRegularExpression call(QStringLiteral("(?<!void )ShowHelpTopic\\(([^;]*)\\);"));
    static const QRegularExpression helpers[] = {
        QRegularExpression(QStringLiteral("OkCancelHelpRow\\(\\s*\\w+\\s*,\\s*(\\d+)")),
        QRegularExpression(QStringLiteral("TSelectorDialog\\(\\s*\\w+\\s*,\\s*(\\d+)")),
    };
    static const QRegularExpression number(QStringLiteral("\\b(\\d{3})\\b"));
    static const QRegularExpression name(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
    std::map<QString, QString> sources; // file -> text
    QDirIterator it(qEnvironmentVariable("THISTLE_SOURCE_DIR") + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        sources[file] = ReadText(file);
    }
    std::map<int, QString> found; // context -> first file using it
    auto take = [&](const QString& text, const QString& file) {
        for (const QRegularExpressionMatch& n : number.globalMatch(text))
            found.emplace(n.captured(1).toInt(), file);
    };
    // Where a name is given a number or a table of numbers: "NAME = 300", "NAME[] = {...}", "NAME{...}".
    auto definitions = [&](const QString& id, const QString& file) {
        const QRegularExpression defined(
            QStringLiteral("\\b%1\\b\\s*(?:\\[\\s*\\d*\\s*\\])?\\s*(?:=\\s*)?(\\{[^}]*\\}|\\d+)").arg(id));
        for (const auto& [other, text] : sources)
            for (const QRegularExpressionMatch& d : defined.globalMatch(text))
                take(d.captured(1), file);
    };
    for (const auto& [file, text] : sources) {
        for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
            take(m.captured(1), file);
            for (const QRegularExpressionMatch& id : name.globalMatch(m.captured(1)))
                definitions(id.captured(0), file);
        }
        for (const QRegularExpression& helper : helpers)
            for (const QRegularExpressionMatch& m : helper.globalMatch(text))
                take(m.captured(1), file);
    }
    return found;
}

// The page of a topic ("a.html#b") exists and, with an anchor, holds that anchor.
::testing::AssertionResult PageHolds(const QString& page) {
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString file = HelpPagesDir() + QLatin1Char('/') + page.left(hash < 0 ? page.size() : hash);
    const QString html = ReadText(file);
    if (html.isEmpty()) return ::testing::AssertionFailure() << "no page " << file.toStdString();
    if (hash >= 0 && !html.contains(QStringLiteral("<a name=\"%1\"").arg(page.mid(hash + 1))))
        return ::testing::AssertionFailure() << file.toStdString() << " has no anchor " << page.toStdString();
    return ::testing::AssertionSuccess();
}

QStringList Pages() {
    return QDir(HelpPagesDir()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Records any URL handed to the desktop.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};

// Activates the first link of the page shown, as the keyboard does (Tab to it, Return).
void FollowFirstLink(THelpBrowser* b) {
    b->setFocus();
    QTextCursor c = b->textCursor();
    c.movePosition(QTextCursor::Start);
    b->setTextCursor(c);
    QTest::keyClick(b, Qt::Key_Tab);
    QTest::keyClick(b, Qt::Key_Return);
}

// A click that comes as the window system delivers it, to the button's window, where a modal dialog
// may block it.
void ClickAsTheUser(QWidget* button) {
    QWidget* window = button->window();
    const QPoint at = button->mapTo(window, button->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

} // namespace

TEST(HelpPages, EveryContextTheProgramPassesHasItsTopic) {
    const std::map<int, QString> used = ContextsInTheCode();
    // The scan finds the main window's F1 and the dialog helpers' numbers, or it is broken.
    for (int known : {300, 201, 202, 210, 215, 220})
        EXPECT_TRUE(used.count(known)) << "the scan of the sources missed " << known;
    for (const auto& [context, file] : used) {
        const THelpTopic* topic = FindHelpTopic(context);
        ASSERT_NE(topic, nullptr) << "context " << context << " of " << file.toStdString() << " has no topic";
        EXPECT_TRUE(PageHolds(QString::fromLatin1(topic->Page))) << "context " << context;
    }
    std::set<int> contexts;
    for (const THelpTopic& t : HelpTopics()) {
        EXPECT_TRUE(contexts.insert(t.Context).second) << "context " << t.Context << " twice";
        EXPECT_TRUE(PageHolds(QString::fromLatin1(t.Page)));
    }
}

TEST(HelpPages, LinksStayInsideTheHelpAndEveryPageIsReachable) {
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QStringList pages = Pages();
    ASSERT_TRUE(pages.contains(QString::fromLatin1(kHelpContentsPage)));
    ASSERT_TRUE(pages.contains(QString::fromLatin1(kHelpDesktopPage)));
    std::map<QString, QStringList> links;
    for (const QString& page : pages) {
        const QString html = ReadText(HelpPagesDir() + QLatin1Char('/') + page);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString() << " has no title";
        for (const QRegularExpressionMatch& m : href.globalMatch(html)) {
            QString target = m.captured(1);
            EXPECT_FALSE(target.contains(QLatin1Char(':')) || target.startsWith(QLatin1Char('/')))
                << page.toStdString() << " links outside the help: " << target.toStdString();
            if (target.startsWith(QLatin1Char('#'))) target.prepend(page);
            EXPECT_TRUE(PageHolds(target)) << "broken link in " << page.toStdString();
            links[page].push_back(target.section(QLatin1Char('#'), 0, 0));
        }
    }
    std::set<QString> reached{QString::fromLatin1(kHelpContentsPage)};
    std::vector<QString> todo{QString::fromLatin1(kHelpContentsPage)};
    while (!todo.empty()) {
        const QString page = todo.back();
        todo.pop_back();
        for (const QString& next : links[page])
            if (reached.insert(next).second) todo.push_back(next);
    }
    for (const QString& page : pages)
        EXPECT_TRUE(reached.count(page)) << page.toStdString() << " cannot be reached from the contents";
}

TEST(HelpWindow, FollowsLinksGoesBackAndForwardAndSearches) {
    ShowHelpTopic(207);
    THelpWindow* w = HelpWindowOpened();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("filewindow.html"));
    FollowFirstLink(w->Browser);
    const QString followed = w->Browser->CurrentPage();
    EXPECT_NE(followed, QStringLiteral("filewindow.html"));
    EXPECT_TRUE(PageHolds(followed));
    ASSERT_TRUE(w->BackBtn->isEnabled());
    w->BackBtn->click();
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("filewindow.html"));
    w->ForwardBtn->click();
    EXPECT_EQ(w->Browser->CurrentPage(), followed);
    w->ContentsBtn->click();
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("index.html"));

    // One window, reused: the next request shows its topic in it.
    ShowHelpTopic(213);
    EXPECT_EQ(HelpWindowOpened(), w);
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("crypt.html#encrypt"));

    w->SearchBox->setText(QStringLiteral("drawer locked"));
    QTest::keyClick(w->SearchBox, Qt::Key_Return);
    ASSERT_TRUE(w->Results->isVisible());
    QListWidgetItem* drawers = nullptr;
    for (int i = 0; i < w->Results->count(); ++i)
        if (w->Results->item(i)->data(Qt::UserRole).toString() == QStringLiteral("drawers.html"))
            drawers = w->Results->item(i);
    ASSERT_NE(drawers, nullptr) << "the search did not find the drawer page";
    emit w->Results->itemActivated(drawers);
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("drawers.html"));
    EXPECT_TRUE(w->Browser->textCursor().hasSelection()) << "the word found is not shown";
    w->SearchBox->setText(QStringLiteral("zzqqxx"));
    w->SearchBtn->click();
    EXPECT_EQ(w->Results->count(), 0);
    EXPECT_TRUE(w->Status->text().contains(QStringLiteral("No page")));

    // An unknown context shows the contents.
    ShowHelpTopic(999);
    EXPECT_EQ(w->Browser->CurrentPage(), QStringLiteral("index.html"));
}

TEST(HelpWindow, RefusesEveryLinkOutsideTheHelp) {
    TWorkspace ws;
    const std::string outside = ws.MakeFile("C:\\NOTES.HTML", "<html><body>private</body></html>");
    TUrlRecorder desktop;
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");
    ShowHelpTopic(201);
    THelpWindow* w = HelpWindowOpened();
    ASSERT_NE(w, nullptr);
    const QStringList refused = {
        QStringLiteral("https://example.com/"),
        QStringLiteral("mailto:someone@example.com"),
        QUrl::fromLocalFile(QString::fromStdString(outside)).toString(),
        QUrl::fromLocalFile(HelpPagesDir() + QStringLiteral("/../help/index.html")).toString() + "x",
        QStringLiteral("../index.html"),
    };
    for (const QString& link : refused) {
        // A page that shows the link, then the link followed as a user follows it.
        w->Browser->setHtml(QStringLiteral("<p><a href=\"%1\">away</a></p>").arg(link.toHtmlEscaped()));
        const QString before = w->Browser->toPlainText();
        FollowFirstLink(w->Browser);
        EXPECT_EQ(w->Browser->toPlainText(), before) << link.toStdString();
        EXPECT_TRUE(w->Status->text().contains(QStringLiteral("not opened"))) << link.toStdString();
        w->Browser->setSource(QUrl(link));
        EXPECT_FALSE(w->Browser->toPlainText().contains(QStringLiteral("private"))) << link.toStdString();
    }
    // The same way a link of the help itself is followed: the refusals were no accident of the way.
    ShowHelpTopic(201);
    FollowFirstLink(w->Browser);
    EXPECT_NE(w->Browser->CurrentPage(), QStringLiteral("rename.html"));
    EXPECT_TRUE(DrainQueued(w));
    EXPECT_TRUE(desktop.Opened.empty()) << desktop.Opened.front().toString().toStdString();
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// ---------------------------------------------------------------- through the main window

namespace {
class HelpInMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        ws.MakeFile("C:\\WORK\\A.TXT", "a");
        Plat::SetCurrentDirectory("C:\\WORK");
        form = std::make_unique<TMainForm>();
        form->AboutBusyMs = 0;
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override { form.reset(); }
    QString Shown() const {
        return HelpWindowOpened() ? HelpWindowOpened()->Browser->CurrentPage() : QString();
    }
    QAction* Entry(QMenu* menu, const char* caption) const {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(caption)) return a;
        ADD_FAILURE() << "no entry " << caption;
        return nullptr;
    }
    // Runs `open`, expects the dialog `title`, presses its Help button (or F1 in its focused field)
    // and returns the topic shown.
    QString HelpOf(const QString& title, const std::function<void()>& open, bool byKey = false) {
        QString shown;
        TDialogScript script;
        script.Expect(title, [&](QDialog& d) {
            if (HelpWindowOpened()) HelpWindowOpened()->Browser->clear();
            if (byKey)
                QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
            else
                TDialogScript::Click(d, "Help");
            shown = Shown();
            EXPECT_TRUE(HelpWindowOpened() && HelpWindowOpened()->isVisible());
            d.reject();
        });
        open();
        script.Done();
        return shown;
    }
    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
};
} // namespace

TEST_F(HelpInMainWindow, F1AndTheDialogsHelpButtonsShowTheirTopics) {
    if (HelpWindowOpened()) HelpWindowOpened()->Browser->clear();
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("main.html"));
    // The help window took the focus; the user comes back to the main window.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(HelpOf("About...", [&] { QTest::keyClick(form.get(), Qt::Key_F2); }),
              QStringLiteral("about.html"));
    EXPECT_EQ(HelpOf("Run Program", [&] { Entry(form->FileMenu, "&Run...")->trigger(); }),
              QStringLiteral("run.html"));

    TChildForm* w = form->newBtnClick();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(HelpOf(
                  "Create Directory Folder", [&] { w->mkDirBtn->click(); }, true),
              QStringLiteral("newdir.html"));
    // The file window's own help button: the topic of its view.
    HelpWindowOpened()->Browser->clear();
    w->SpeedButton1->click();
    EXPECT_EQ(Shown(), QStringLiteral("filewindow.html"));
}

// Help asked from a modal dialog can be read and used beside it: the dialog does not block it.
TEST_F(HelpInMainWindow, HelpFromAModalDialogCanBeUsedBesideIt) {
    TDialogScript script;
    script.Expect("About...", [&](QDialog& d) {
        ASSERT_TRUE(d.isModal());
        TDialogScript::Click(d, "Help");
        THelpWindow* help = HelpWindowOpened();
        ASSERT_NE(help, nullptr);
        ASSERT_EQ(help->Browser->CurrentPage(), QStringLiteral("about.html"));
        ClickAsTheUser(help->ContentsBtn);
        EXPECT_EQ(help->Browser->CurrentPage(), QStringLiteral("index.html")) << "the dialog blocks the help";
        d.accept();
    });
    form->AboutClick();
    script.Done();
    // Once the dialog is gone the help window is as free as before.
    ClickAsTheUser(HelpWindowOpened()->BackBtn);
    EXPECT_EQ(HelpWindowOpened()->Browser->CurrentPage(), QStringLiteral("about.html"));
}

// The search window stays on top of the others; the help of its tab stays in front of it.
TEST_F(HelpInMainWindow, HelpOfTheSearchWindowStaysInFrontOfIt) {
    TSearchForm* search = form->SearchClick();
    ASSERT_NE(search, nullptr);
    QApplication::setActiveWindow(search);
    search->PageControl1->setCurrentIndex(3);
    search->HelpButton->click();
    THelpWindow* help = HelpWindowOpened();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Browser->CurrentPage(), QStringLiteral("search.html#size"));
    EXPECT_EQ(help->windowHandle()->transientParent(), search->windowHandle());
    // Asked from the main window, the help stands on its own again.
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(help->Browser->CurrentPage(), QStringLiteral("main.html"));
    EXPECT_EQ(help->windowHandle()->transientParent(), nullptr);
    search->close();
}

TEST_F(HelpInMainWindow, WindowsHelpShowsThisSystemsPageAndStartsNothing) {
    form->Policy.AllowRun = false;
    form->PublishPolicy();
    if (HelpWindowOpened()) HelpWindowOpened()->Browser->clear();
    TDialogScript script; // no alert: any dialog fails the test
    Entry(form->HelpMenu, "&Windows Help")->trigger();
    script.Done();
    EXPECT_EQ(Shown(), QStringLiteral("desktop.html"));
    EXPECT_TRUE(HelpWindowOpened()->Browser->toPlainText().contains(
        QStringLiteral("Using Thistlebrook on this system")));
}

#include "HelpTest.moc"
