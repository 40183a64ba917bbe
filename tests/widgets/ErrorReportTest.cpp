// The file error texts and the shared error report.
#include "ErrorReport.h"
#include "Balloon.h"
#include "DialogScript.h"
#include "Guard.h"
#include "InOutError.h"
#include "MessageDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <new>

// Each number maps to its table text, and 0 gives an empty text. Numbers with no table entry, such
// as 7 and 163, come back as "Unknown Error #" followed by the number. The number is streamed
// after each check so a failure names its case.
TEST(ErrorReport, ErrorTextTable) {
    // Pairs 19/150 and 101/112 show that several numbers share one text. The largest uint32_t
    // still prints in full as an unsigned value.
    const struct {
        uint32_t number;
        std::string text;
    } cases[] = {
        {0, ""},
        {2, "File not found!"},
        {5, "Access denied! The file is set to Read Only, is currently in use by another\r\napplication or "
            "the disk has "
            "been write protected."},
        {7, "Unknown Error #7"},
        {19, "Disk is write protected!"},
        {150, "Disk is write protected!"},
        {101, "The disk is full!"},
        {112, "The disk is full!"},
        {152, "The drive is empty! Please insert~a diskette and try again."},
        {162, "Hardware failure!"},
        {163, "Unknown Error #163"},
        {10001, "Unable to create temporary file! Check\rdirectory settings under Preferences in\rthe "
                "Options menu."},
        {4294967295u, "Unknown Error #4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

// Numbers the table lacks take the host platform's own message for that code.
TEST(ErrorReport, NumbersTheTableDoesNotNameHaveThePlatformsWording) {
    const struct {
        uint32_t number;
        std::string text;
    } cases[] = {
        {80, "The file exists."},
        {87, "The parameter is incorrect."},
        {123, "The filename, directory name, or volume label syntax is incorrect."},
        {183, "Cannot create a file when that file already exists."},
        {206, "The filename or extension is too long."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
    // Whatever a failing host call gives, the user reads words, never a bare number.
    for (int err = 1; err < 134; ++err) {
        // Each errno from 1 to 133 is turned into the platform number and must yield some worded
        // text rather than the numeric fallback.
        const uint32_t number = Plat::WinErrorFromErrno(err);
        EXPECT_EQ(ErrorText(number).find("Unknown Error #"), std::string::npos) << "errno " << err;
    }
}

TEST(ErrorReport, TextOfEachKindOfException) {
    // Runs the thrower and hands whatever escaped to ErrorReportText. The sentinel text makes a
    // call that throws nothing fail the comparison instead of passing.
    auto textOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return ErrorReportText(std::current_exception());
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(textOf([] { CheckIO(Plat::kErrFileNotFound); }), "File not found!");
    // The file name given to CheckIO does not appear in the report; only the number's text does.
    EXPECT_EQ(textOf([] { CheckIO(Plat::kErrDiskFull, "C:\\A.TXT"); }), "The disk is full!");
    EXPECT_EQ(textOf([] { throw std::bad_alloc(); }), "There is not enough memory to complete\rthe requested "
                                                      "operation! Try closing\runused applications or "
                                                      "reconfiguring\rWindows to free additional memory.");
    EXPECT_EQ(textOf([] { throw EInvalidPointer(); }),
              "Unable to release allocated memory! Memory\rmay have been corrupted by another application.");
    // Other std exceptions report their own what() text, while a non-exception type such as int
    // gets the generic line.
    EXPECT_EQ(textOf([] { throw std::runtime_error("Invalid zip file"); }), "Invalid zip file");
    EXPECT_EQ(textOf([] { throw 42; }), "An unexpected error occurred.");
    // The success code raises nothing.
    EXPECT_NO_THROW(CheckIO(Plat::kErrSuccess));
}

TEST(ErrorReport, ShowsInTheAlertWithTheTitleReadOnce) {
    // The title is read before the application name changes, and the last check shows a later
    // rename does not reach ErrorTitle.
    const std::string title = ErrorTitle();
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Pellucard! File Manager");
    TDialogScript script;
    script.Expect(QString::fromStdString(title), [](QDialog& d) {
        ASSERT_NE(qobject_cast<TAlertDialog*>(&d), nullptr);
        // The table's CR LF pair arrives in the alert as a single line end.
        EXPECT_EQ(
            qobject_cast<TAlertDialog*>(&d)->Prompt->Caption(),
            "Access denied! The file is set to Read Only, is currently in use by another\napplication or "
            "the disk has been write protected.");
        d.accept();
    });
    // A guarded handler that fails with an I/O error, and one whose error has no text (shows nothing).
    GuardHandler([] { CheckIO(Plat::kErrAccessDenied); });
    // Only one dialog is scripted, so error 0 (empty text) and the empty ShowError must both show
    // none.
    GuardHandler([] { throw EInOutError(0); });
    ShowError("");
    script.Done();
    // Restores the global application name so later tests see it unchanged.
    QCoreApplication::setApplicationName(oldName);
    EXPECT_NE(ErrorTitle(), "Pellucard! File Manager");
}
