// The self-extractor's dialogs, driven as a user would: the destination folder typed or cancelled,
// the password prompt after a wrong password, giving up at it, and the report of the outcome.
#include "UnfurloDialogs.h"
#include "ZipTestUtil.h"

#include "DialogScript.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Types `text` into the dialog's (first) line edit and presses `button`.
TModalResponder Type(const QString& text, const QString& button = "OK") {
    return [=](QDialog& d) {
        QLineEdit* edit = d.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        TDialogScript::Click(d, button);
    };
}

} // namespace

class UnfurloDialogs : public WorkspaceTest {
protected:
    // A self-extracting program (a real ELF program as the stub) holding two files encrypted with
    // "s3cret"; returns its host path.
    std::string MakeProgram() {
        MakeDocsArchive(ws);
        std::ifstream exe("/bin/true", std::ios::binary);
        TAbMemoryStream stub(std::string(std::istreambuf_iterator<char>(exe), {}));
        TAbMemoryStream zip(ws.ReadFile("C:\\DOCS.ZIP")), out;
        BuildExtractorArchive(stub, zip, out);
        return ws.MakeFile("C:\\RUN\\docs.exe", out.Bytes());
    }
    TUnfurloDialogUi ui;
};

// The folder typed into the destination dialog; the first password tried is wrong, the one typed
// at the prompt is right and serves the second file as well; the report tells the count.
TEST_F(UnfurloDialogs, TypedFolderWrongThenRightPasswordAndReport) {
    const std::string program = MakeProgram();
    const std::string dest = ws.Host("C:\\OUT");
    TDialogScript script;
    QString destText, reportText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    script
        .Expect("Extract Files",
                [&](QDialog& d) {
                    destText = TDialogScript::Texts(d);
                    auto* dialog = qobject_cast<TUnfurloDestDialog*>(&d);
                    ASSERT_NE(dialog, nullptr);
                    dialog->FolderEdit->clear();
                    EXPECT_FALSE(dialog->OkBtn->isEnabled()); // no folder, no OK
                    Type(QString::fromStdString(dest))(d);
                })
        .Expect("Password Required", Type("wrong"))
        .Expect("Password Required",
                [&](QDialog& d) {
                    EXPECT_EQ(qobject_cast<QInputDialog*>(&d)->textEchoMode(), QLineEdit::Password);
                    Type("s3cret")(d);
                })
        .Expect("Unfurlo", [&](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            reportText = box->text();
            icon = box->icon();
            TDialogScript::Click(d, "OK");
        });
    EXPECT_EQ(RunUnfurlo(program, "", "", ui), kUnfurloOk);
    script.Done();
    EXPECT_TRUE(destText.contains("2 file(s), 60000 bytes")) << destText.toStdString();
    EXPECT_EQ(reportText.toStdString(), "2 of 2 file(s) extracted to C:\\OUT.");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\docs\\a.txt"), ws.ReadFile("C:\\SRC\\docs\\a.txt"));
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\docs\\sub\\b.bin"), ws.ReadFile("C:\\SRC\\docs\\sub\\b.bin"));
}

// Cancel in the destination dialog ends the run: no other dialog, nothing written.
TEST_F(UnfurloDialogs, CancelledDestinationWritesNothing) {
    const std::string program = MakeProgram();
    TDialogScript script;
    script.Expect("Extract Files", Type(QString::fromStdString(ws.Host("C:\\OUT")), "Cancel"));
    EXPECT_EQ(RunUnfurlo(program, "", "", ui), kUnfurloCancelled);
    script.Done();
    EXPECT_FALSE(ws.Exists("C:\\OUT"));
}

// Wrong answers to the end fail each item with the engine's message, listed in a warning; giving
// up at the prompt stops the extraction and leaves no partial file.
TEST_F(UnfurloDialogs, WrongPasswordsAndGivingUpAreReported) {
    const std::string program = MakeProgram();
    {
        TDialogScript script;
        QString report;
        script.Expect("Password Required", Type("x"))
            .Expect("Password Required", Type("y"))
            .Expect("Password Required", Type("z")) // the third answer is not tried for this item
            .Expect("Password Required", Type("v")) // ... but first for the next one
            .Expect("Password Required", Type("w"))
            .Expect("Password Required", Type("u"))
            .Expect("Unfurlo", [&](QDialog& d) {
                EXPECT_EQ(qobject_cast<QMessageBox*>(&d)->icon(), QMessageBox::Warning);
                report = qobject_cast<QMessageBox*>(&d)->text();
                TDialogScript::Click(d, "OK");
            });
        EXPECT_EQ(RunUnfurlo(program, ws.Host("C:\\BAD"), "no", ui), kUnfurloFailed);
        script.Done();
        EXPECT_EQ(report.toStdString(), "0 of 2 file(s) extracted to C:\\BAD; 2 failed:\n"
                                        "docs/a.txt: Cannot extract file - invalid password\n"
                                        "docs/sub/b.bin: Cannot extract file - invalid password");
        EXPECT_FALSE(ws.Exists("C:\\BAD\\docs\\a.txt"));
    }
    {
        TDialogScript script;
        QString report;
        script.Expect("Password Required", Type("x", "Cancel")).Expect("Unfurlo", [&](QDialog& d) {
            report = qobject_cast<QMessageBox*>(&d)->text();
            TDialogScript::Click(d, "OK");
        });
        EXPECT_EQ(RunUnfurlo(program, ws.Host("C:\\GAVEUP"), "", ui), kUnfurloCancelled);
        script.Done();
        EXPECT_EQ(report.toStdString(), "Extraction cancelled. 0 of 2 file(s) extracted to C:\\GAVEUP");
        EXPECT_FALSE(ws.Exists("C:\\GAVEUP\\docs\\a.txt"));
    }
}
