// Context help.
#include "Help.h"

#include "ErrorReport.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {
// Set by each ShowHelpTopic call, even when the context is unknown, and read back by
// LastHelpTopic.
int gLastTopic = 0;

QPushButton* HelpButtonOf(QDialog& dialog) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        QString text = b->text();
        // Ampersands are stripped, so a mnemonic caption such as "&Help" still matches.
        text.remove(QLatin1Char('&'));
        if (text == QLatin1String("Help") && b->isVisible() && b->isEnabled()) return b;
    }
    return nullptr;
}

// Watches the key presses of the application for F1 in a dialog.
class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier || !watched->isWidgetType())
            return false;
        // The key may reach any widget in a dialog, so its top-level window is checked. A window
        // that is not a QDialog gives null, and the key passes on untouched.
        auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        QPushButton* help = dialog ? HelpButtonOf(*dialog) : nullptr;
        if (!help) return false;
        help->click();
        // Returning true consumes F1, so the focused widget does not also handle it.
        return true;
    }
};

QPointer<THelpKeyFilter>& HelpKeyFilter() {
    // The QPointer turns null once the filter is deleted, so SetDialogHelpKey can tell whether one
    // is installed and can install a new one later.
    static QPointer<THelpKeyFilter> filter;
    return filter;
}
} // namespace

void SetDialogHelpKey(bool on) {
    if (on && !HelpKeyFilter()) {
        HelpKeyFilter() = new THelpKeyFilter(qApp); // owned by the application
        qApp->installEventFilter(HelpKeyFilter());
    } else if (!on && HelpKeyFilter()) {
        // Deleting the filter object also removes it from the application's event filters.
        delete HelpKeyFilter().data();
    }
}

void ShowHelpPage(const std::string& page) {
    if (!OpenHelpWindow(QString::fromStdString(page)))
        ShowAlert(ErrorTitle(), "The help pages are not installed: the folder " +
                                    HelpPagesDir().toStdString() +
                                    " beside the program is missing or incomplete.");
}

void ShowHelpTopic(int topic) {
    gLastTopic = topic;
    const THelpTopic* found = FindHelpTopic(topic);
    // An unknown context, such as 222, falls back to the contents page.
    ShowHelpPage(found ? found->Page : kHelpContentsPage);
}

int LastHelpTopic() {
    return gLastTopic;
}
