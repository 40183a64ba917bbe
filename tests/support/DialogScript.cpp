// The dialog script.
#include "DialogScript.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

// The responder installed here serves every modal dialog while the script lives, and the one it
// replaces is kept in previous_. Each title is recorded in seen_ before any check, so Seen() also
// lists unexpected and mismatched dialogs.
TDialogScript::TDialogScript() {
    previous_ = SetModalResponder([this](QDialog& dialog) {
        seen_.push_back(dialog.windowTitle());
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog.windowTitle().toStdString() << "\": "
                          << Texts(dialog).toStdString();
            dialog.reject();
            return;
        }
        // The step is taken off before its title is checked, so after a mismatch the next dialog
        // is compared with the step after it.
        TStep step = std::move(steps_.front());
        steps_.pop_front();
        if (!step.title.isEmpty() && step.title != dialog.windowTitle()) {
            ADD_FAILURE() << "expected dialog \"" << step.title.toStdString() << "\", got \""
                          << dialog.windowTitle().toStdString() << "\"";
            dialog.reject();
            return;
        }
        step.answer(dialog);
    });
}

// Putting back the earlier responder lets a script made inside another hand control back to the
// outer one.
TDialogScript::~TDialogScript() { SetModalResponder(std::move(previous_)); }

TDialogScript& TDialogScript::Expect(const QString& title, TModalResponder answer) {
    steps_.push_back({title, std::move(answer)});
    return *this;
}

// GoogleTest builds the streamed message only when the check fails, so front() is read only while
// a step is left.
void TDialogScript::Done() {
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected dialog(s) never came, the next titled \""
                                << steps_.front().title.toStdString() << "\"";
}

QAbstractButton* TDialogScript::Button(QDialog& dialog, const QString& text) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        QString t = b->text();
        // Removing every '&' drops mnemonic markers, so "&Yes" matches "Yes".
        t.remove('&');
        if (t == text) return b;
    }
    return nullptr;
}

void TDialogScript::Click(QDialog& dialog, const QString& text) {
    QAbstractButton* b = Button(dialog, text);
    if (!b) {
        ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in \"" << dialog.windowTitle().toStdString()
                      << "\"";
        // Rejecting closes the dialog so the code under test does not wait on it.
        dialog.reject();
        return;
    }
    b->click();
}

QString TDialogScript::Texts(QDialog& dialog) {
    QStringList texts;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts.join('\n');
}
