// The alert and question dialogs, driven through the modal responder: layout rules, results, the
// alert-in-alert fall-back, the sound and the cursor.
#include "MessageDialogs.h"
#include "Balloon.h"
#include "DialogScript.h"
#include "Glyphs.h"
#include "Sound.h"
#include "VelGraphic.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What a responder saw of a message dialog.
struct TSeen {
    // Client size of the dialog, used to check margins against.
    QSize client;
    // Geometries of the figure and the text balloon, in dialog coordinates.
    QRect image, balloon;
    QList<QRect> buttons; // visible buttons, left to right
    // The balloon's caption after the dialog has converted it.
    QString text;
};

// Reads the layout of an open message dialog; the dynamic_cast throws std::bad_cast for any other
// dialog type. Hidden buttons are left out and the rest sorted by x, so index 0 is the leftmost.
TSeen Look(QDialog& d) {
    TSeen s;
    auto& m = dynamic_cast<TMessageDialog&>(d);
    s.client = d.size();
    s.image = m.Image1->geometry();
    s.balloon = m.Prompt->geometry();
    s.text = m.Prompt->Caption();
    QList<QPushButton*> buttons;
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->isVisible()) buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons)
        s.buttons << b->geometry();
    // Test is the label used to measure the text, and it must be empty once the dialog is on
    // screen.
    EXPECT_TRUE(m.Test->text().isEmpty()) << "the measuring label must be emptied before showing";
    return s;
}

// Shows an alert titled Note, records its layout from inside the responder and presses OK so that
// ShowAlert returns.
TSeen ShowAndLook(const std::string& text) {
    TSeen seen;
    TDialogScript script;
    script.Expect("Note", [&](QDialog& d) {
        seen = Look(d);
        TDialogScript::Click(d, "OK");
    });
    ShowAlert("Note", text);
    script.Done();
    return seen;
}

// The rectangle stands in the middle of a client `width` wide (to the pixel).
bool Centred(const QRect& r, int width) {
    // Doubling avoids halves. Left 60 and width 80 in a client 200 wide give 120 + 80 - 200 = 0,
    // exactly centred; a one-pixel leftover from odd sizes is still accepted.
    return std::abs(2 * r.left() + r.width() - width) <= 1;
}

// Every button stands 16 pixels above the bottom edge.
void ExpectButtonRow(const TSeen& s) {
    // bottom() is the last pixel row, so bottom() + 1 is the edge below it; that edge must sit 16
    // above the client's bottom.
    for (const QRect& b : s.buttons)
        EXPECT_EQ(b.bottom() + 1, s.client.height() - 16);
    const int contentBottom = std::max(s.image.bottom(), s.balloon.bottom()) + 1;
    // Height is content plus the button plus 16 above and 16 below it: content ending at 80 with
    // 25-pixel buttons gives 137. front() needs at least one visible button.
    EXPECT_EQ(s.client.height(), contentBottom + s.buttons.front().height() + 32);
}

} // namespace

TEST(MessageDialogs, AlertLayoutShortAndLongText) {
    const TSeen shortOne = ShowAndLook("Done!");
    ASSERT_EQ(shortOne.buttons.size(), 1);
    // A one-word text keeps the figure's height; the OK button is centred.
    EXPECT_EQ(shortOne.balloon.height(), shortOne.image.height());
    EXPECT_EQ(shortOne.image.top(), shortOne.balloon.top());
    EXPECT_TRUE(Centred(shortOne.buttons[0], shortOne.client.width()));
    ExpectButtonRow(shortOne);
    // A short alert is just figure plus balloon plus 40 pixels of margins and gap.
    EXPECT_EQ(shortOne.client.width(), shortOne.image.width() + shortOne.balloon.width() + 40);

    std::string lines;
    // Eight long lines, each ended by a carriage return, force wrapping and a balloon taller than
    // the figure.
    for (int i = 0; i < 8; ++i)
        lines += "The archive spans several disks and this line is long enough to wrap.\r";
    const TSeen longOne = ShowAndLook(lines);
    EXPECT_GT(longOne.client.width(), shortOne.client.width());
    EXPECT_GT(longOne.client.height(), shortOne.client.height());
    EXPECT_GT(longOne.balloon.height(), longOne.image.height());
    // Wrapped at the widest line allowed: the balloon never outgrows it.
    EXPECT_LE(longOne.balloon.width(), kMaxTextWidth + 2 * 5 + 12);
    // A tall balloon: the figure is centred on it and moved 16 down.
    EXPECT_EQ(longOne.image.top(),
              longOne.balloon.top() + (longOne.balloon.height() - longOne.image.height()) / 2 + 16);
    ExpectButtonRow(longOne);
    EXPECT_FALSE(longOne.text.contains('\r')) << "carriage returns become line ends";
    // One line end per carriage return.
    EXPECT_EQ(longOne.text.count('\n'), 8);
}

TEST(MessageDialogs, TwoButtonsMeetAtTheCentreThreeAreCentredAsAGroup) {
    TDialogScript script;
    TSeen two, three;
    script.Expect("Q2", [&](QDialog& d) {
        two = Look(d);
        TDialogScript::Click(d, "Yes");
    });
    script.Expect("Q3", [&](QDialog& d) {
        three = Look(d);
        TDialogScript::Click(d, "Skip all");
    });
    // An empty middle caption hides that button, leaving two.
    EXPECT_EQ(AskUser("Q2", "Replace?", "Yes", "", "No"), mrYes);
    // The middle caption labels the Cancel button, so "Skip all" answers mrCancel and is laid out
    // to the right of No.
    EXPECT_EQ(AskUser("Q3", "Replace?", "Yes", "Skip all", "No"), mrCancel);
    script.Done();

    ASSERT_EQ(two.buttons.size(), 2);
    const int mid2 = two.client.width() / 2;
    // In a client 200 wide the centre is 100: Yes ends at 96 and No starts at 104, an 8-pixel gap
    // split evenly.
    EXPECT_EQ(two.buttons[0].right() + 1, mid2 - 4);
    EXPECT_EQ(two.buttons[1].left(), mid2 + 4);
    ExpectButtonRow(two);

    // No centred, Yes 4 to its left, Cancel 4 to its right; all inside the client.
    ASSERT_EQ(three.buttons.size(), 3);
    const QRect yes = three.buttons[0], no = three.buttons[1], cancel = three.buttons[2];
    EXPECT_TRUE(Centred(no, three.client.width()));
    EXPECT_EQ(no.left() - (yes.right() + 1), 4);
    EXPECT_EQ(cancel.left() - (no.right() + 1), 4);
    // Both outer buttons keep a 16-pixel side margin.
    EXPECT_GE(yes.left(), 16);
    EXPECT_LE(cancel.right() + 1, three.client.width() - 16);
    ExpectButtonRow(three);
}

TEST(MessageDialogs, AnswersAndTheirResults) {
    struct TCase {
        const char* what;
        std::function<void(TAskUserDialog&)> answer;
        int expected;
    } cases[] = {
        {"Yes button", [](TAskUserDialog& d) { d.YesButton->click(); }, mrYes},
        {"No button", [](TAskUserDialog& d) { d.NoButton->click(); }, mrNo},
        {"Cancel button", [](TAskUserDialog& d) { d.CancelButton->click(); }, mrCancel},
        {"Escape presses No", [](TAskUserDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, mrNo},
        {"Enter presses the default Yes", [](TAskUserDialog& d) { QTest::keyClick(&d, Qt::Key_Return); },
         mrYes},
        {"closing the window is Cancel", [](TAskUserDialog& d) { d.close(); }, mrCancel},
    };
    // Each case runs its own script and finishes it with Done before the next case starts.
    for (const TCase& c : cases) {
        TDialogScript script;
        script.Expect("Save", [&](QDialog& d) {
            auto& ask = dynamic_cast<TAskUserDialog&>(d);
            // Yes is the default button, which the Enter case relies on.
            EXPECT_TRUE(ask.YesButton->isDefault());
            c.answer(ask);
        });
        EXPECT_EQ(AskUser("Save", "Save changes?", "Yes", "Cancel", "No"), c.expected) << c.what;
        script.Done();
    }

    TDialogScript script;
    script.Expect("A", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
    script.Expect("B", [](QDialog& d) { TDialogScript::Click(d, "No"); });
    script.Expect("C", [](QDialog& d) { TDialogScript::Click(d, "Ok"); });
    script.Expect("D", [](QDialog& d) { TDialogScript::Click(d, "Cancel"); });
    // AskYesNo and AskOkCancel reduce the answer to a bool: Yes and Ok give true, No and Cancel
    // give false.
    EXPECT_TRUE(AskYesNo("A", "x"));
    EXPECT_FALSE(AskYesNo("B", "x"));
    EXPECT_TRUE(AskOkCancel("C", "x"));
    EXPECT_FALSE(AskOkCancel("D", "x"));
    script.Done();
}

TEST(MessageDialogs, ANoButtonCaptionedCancelTakesTheCancelGlyph) {
    // Compares icons by their 16 by 16 pixels, since QIcon has no equality.
    auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    QImage noGlyph, cancelGlyph;
    TDialogScript script;
    script.Expect("Q", [&](QDialog& d) {
        auto& ask = dynamic_cast<TAskUserDialog&>(d);
        // With no middle caption the Cancel button stays hidden. The Cancel caption sits on the No
        // button, whose glyph must be the cancel glyph rather than the no glyph.
        EXPECT_FALSE(ask.CancelButton->isVisible());
        noGlyph = pixels(ask.NoButton->icon());
        d.reject();
    });
    AskOkCancel("Q", "Insert the last disk.");
    script.Done();
    EXPECT_EQ(noGlyph, pixels(GlyphCancel()));
    EXPECT_NE(noGlyph, pixels(GlyphNo()));
}

TEST(MessageDialogs, AnAlertInsideAnAlertIsAPlainMessageBox) {
    TDialogScript script;
    TAlertDialog* first = nullptr;
    script.Expect("Outer", [&](QDialog& d) {
        first = qobject_cast<TAlertDialog*>(&d);
        // The responder opens a second alert while the first is still showing, so ShowAlert
        // re-enters.
        ShowAlert("Inner", "Second problem");
        d.accept();
    });
    script.Expect("Inner", [](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        ASSERT_NE(box, nullptr) << "the nested alert must be a plain message box";
        EXPECT_EQ(box->text(), "Second problem");
        d.accept();
    });
    script.Expect("Again", [&](QDialog& d) {
        // After the nested box closes, a later alert comes back as the same TAlertDialog object.
        EXPECT_EQ(&d, first) << "the alert dialog is reused";
        d.accept();
    });
    ShowAlert("Outer", "First problem");
    ShowAlert("Again", "Third");
    script.Done();
}

TEST(MessageDialogs, AFailureWhileShowingFallsBackToAPlainMessageBox) {
    TDialogScript script;
    // The first showing throws from the responder. ShowAlert must catch it and show the same title
    // and text in a message box, leaving its own dialog hidden.
    script.Expect("Broken", [](QDialog&) { throw std::runtime_error("painting failed"); });
    script.Expect("Broken", [](QDialog& d) {
        ASSERT_NE(qobject_cast<QMessageBox*>(&d), nullptr);
        EXPECT_EQ(qobject_cast<QMessageBox*>(&d)->text(), "Still shown");
        d.accept();
    });
    ShowAlert("Broken", "Still shown");
    script.Done();
    EXPECT_FALSE(AlertDialog().isVisible());
}

TEST(MessageDialogs, BeepSwitchAndArrowCursor) {
    // A wait cursor set beforehand must be replaced by the arrow during each dialog, then come
    // back afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape during = Qt::BlankCursor;
    TDialogScript script;
    auto look = [&](QDialog& d) {
        during = QApplication::overrideCursor()->shape();
        d.accept();
    };
    // Three responders, in order: the two alerts and the question.
    script.Expect("", look).Expect("", look).Expect("", look);

    const int before = ExclamationCount();
    ShowAlert("Sound on", "x");
    // With the beep on, one alert plays the exclamation sound once.
    EXPECT_EQ(ExclamationCount(), before + 1);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    SetAlertBeep(false);
    ShowAlert("Sound off", "x");
    SetAlertBeep(true);
    // The switch is turned back on straight away; the silent alert left the count unchanged.
    EXPECT_EQ(ExclamationCount(), before + 1);

    during = Qt::BlankCursor;
    AskYesNo("Question", "x");
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    script.Done();
    // Pops the override pushed at the start.
    QApplication::restoreOverrideCursor();
}
