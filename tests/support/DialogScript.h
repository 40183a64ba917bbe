// Scripts the answers to the modal dialogs a test expects (through ExecModal's responder).
//
//   TDialogScript script;
//   script.Expect("Rename", [](QDialog& d) { ...fill and press... });
//   RunTheHandler();
//   script.Done(); // every expected dialog came, in order
//
// A dialog that comes unexpected, or with another title than the next expected one, fails the test
// and is rejected so the code under test goes on.
#pragma once

#include "Modal.h"

#include <QString>
#include <deque>
#include <string>
#include <vector>

class QDialog;
class QAbstractButton;

class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();

    // The next dialog must carry this window title (empty: any title).
    TDialogScript& Expect(const QString& title, TModalResponder answer);
    // Titles of the dialogs seen, in order.
    const std::vector<QString>& Seen() const { return seen_; }
    // Asserts that every expected dialog was shown.
    void Done();

    // Helpers for answers: the first button whose text, without "&", equals `text`.
    static QAbstractButton* Button(QDialog& dialog, const QString& text);
    static void Click(QDialog& dialog, const QString& text);
    // Text of every label in the dialog, joined by new lines (what the user reads).
    static QString Texts(QDialog& dialog);

private:
    struct TStep {
        QString title;
        TModalResponder answer;
    };
    std::deque<TStep> steps_;
    std::vector<QString> seen_;
    TModalResponder previous_;
};
