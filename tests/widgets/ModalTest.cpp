/*
 * Tests the modal runner. ExecModal hands each dialog to the installed responder while ModalDepth
 * counts open levels, and a responder that leaves the dialog open is a logic_error. GuardHandler
 * shows what a handler throws and then returns normally.
 */
#include "Modal.h"
#include "DialogScript.h"
#include "Guard.h"

#include <QMessageBox>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Modal, ResponderAnswersARealMessageBox) {
    TDialogScript script;
    script.Expect("Question", [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ModalDepth(), 1);
        EXPECT_TRUE(TDialogScript::Texts(d).contains("Replace the file?"));
        TDialogScript::Click(d, "No");
    });
    QMessageBox box(QMessageBox::Question, "Question", "Replace the file?",
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ExecModal(box), QMessageBox::No);
    EXPECT_EQ(ModalDepth(), 0);
    script.Done();
}

TEST(Modal, AResponderThatLeavesTheDialogOpenIsAnError) {
    // SetModalResponder returns the previous responder, which is restored at the end so later
    // tests keep it.
    TModalResponder previous = SetModalResponder([](QDialog&) {});
    QMessageBox box(QMessageBox::Information, "Left open", "x");
    EXPECT_THROW(ExecModal(box), std::logic_error);
    // The box is closed even though the call threw.
    EXPECT_FALSE(box.isVisible());
    SetModalResponder(previous);
}

TEST(Modal, GuardShowsWhatAHandlerRaisedAndGoesOn) {
    TDialogScript script;
    QString shown;
    script.Expect("", [&](QDialog& d) {
        shown = TDialogScript::Texts(d);
        d.accept();
    });
    bool after = false;
    GuardHandler([] { throw std::runtime_error("The disk is full!"); });
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(shown.contains("The disk is full!")) << shown.toStdString();
    script.Done();
}
