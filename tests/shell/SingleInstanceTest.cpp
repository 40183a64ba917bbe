// The single-instance rule and the DDE client link, against another running program.
#include "DdeClient.h"
#include "Home.h"
#include "Main.h"
#include "PeerTools.h"
#include "Wait.h"
#include "WindowDirectory.h"
#include "Workspace.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A second program that publishes one window (tests/shell/WindowPeer.cpp).
class TPeer {
public:
    // Starts window_peer from the program folder with the given class, title and options, then
    // blocks until the process starts and prints "ready"; each failure is a non-fatal expectation,
    // so the test goes on.
    explicit TPeer(const QStringList& args) {
        process_.setProgram(QString::fromStdString(ProgramDir() + "/window_peer"));
        process_.setArguments(args);
        process_.start();
        EXPECT_TRUE(process_.waitForStarted(5000));
        EXPECT_TRUE(WaitFor("ready"));
    }
    // Kills the peer and waits for it, so its window is not found by a later test.
    ~TPeer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Appends new standard output to out_ before each check, so a line read by an earlier call
    // still matches; polls for up to 5000 ms.
    bool WaitFor(const QString& line) {
        return static_cast<bool>(::WaitFor(
            [&] {
                out_ += process_.readAllStandardOutput();
                return out_.contains(line);
            },
            5000));
    }
    // Reads what is pending without waiting and returns all output seen so far.
    QString Output() {
        out_ += process_.readAllStandardOutput();
        return out_;
    }

private:
    QProcess process_;
    QString out_;
};

class SingleInstanceTest : public WorkspaceTest {};

} // namespace

// Only an exact class and title pair finds the peer: a title differing only in case, the other
// class or the other title each fail. Bringing the copy forward makes the peer print "restored".
TEST_F(SingleInstanceTest, ARunningCopyIsFoundByClassAndTitleAndBroughtForward) {
    TPeer running({"TApplication", kRunningCopyTitle});
    struct TCase {
        const char* cls;
        const char* title;
        bool found;
    };
    const TCase cases[] = {
        {"TApplication", "Pellucard! File Manager", true},
        {"TApplication", "pellucard! file manager", false}, // titles compare exactly
        {"TMainForm", "Pellucard! File Manager", false},
        {"TApplication", "Thistlebrook", false},
    };
    for (const TCase& c : cases) {
        Plat::TWindowRef ref;
        EXPECT_EQ(Plat::FindWindow(c.cls, c.title, ref), c.found) << c.cls << " " << c.title;
    }
    EXPECT_TRUE(BringRunningCopyForward());
    EXPECT_TRUE(running.WaitFor("restored"));
}

TEST_F(SingleInstanceTest, ACopyTitledThistlebrookIsNotTheRunningCopy) {
    // The file manager names itself "Thistlebrook"; the rule looks for the other title only.
    TPeer first({"TApplication", kApplicationTitle});
    Plat::TWindowRef ref;
    EXPECT_TRUE(Plat::FindWindow("TApplication", kApplicationTitle, ref));
    // The peer's window exists, yet the call fails because it only looks for kRunningCopyTitle.
    EXPECT_FALSE(BringRunningCopyForward());
    // Checks at once rather than waiting, since waiting for an absent line could only time out.
    EXPECT_FALSE(first.Output().contains("restored"));
}

TEST_F(SingleInstanceTest, TheProgramBringsTheRunningCopyForwardAndEnds) {
    TPeer running({"TApplication", kRunningCopyTitle});
    QProcess app;
    app.start(QString::fromStdString(ProgramDir() + "/Brookwyn.Exe"), {});
    // With a running copy present the program is expected to end by itself, normally and with code
    // 0.
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(running.WaitFor("restored"));
}

TEST_F(SingleInstanceTest, WithoutTheRunningCopyTheProgramStartsAndCanBeFound) {
    QProcess app;
    app.start(QString::fromStdString(ProgramDir() + "/Brookwyn.Exe"), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    Plat::TWindowRef ref;
    // Polled for up to 15 s because the window appears some time after the process starts.
    EXPECT_TRUE(WaitFor([&] { return Plat::FindWindow("TApplication", kApplicationTitle, ref); }, 15000));
    EXPECT_EQ(app.state(), QProcess::Running);
    // A second start is not stopped by the rule: it looks for the other title.
    QProcess second;
    second.start(QString::fromStdString(ProgramDir() + "/Brookwyn.Exe"), {});
    // Still unfinished after 1500 ms is taken to mean the second copy started normally.
    EXPECT_FALSE(second.waitForFinished(1500));
    EXPECT_EQ(second.state(), QProcess::Running);
    for (QProcess* p : {&second, &app}) {
        p->kill();
        p->waitForFinished(5000);
    }
}

TEST_F(SingleInstanceTest, NoProgramRunningFindsNothing) {
    Plat::TWindowRef ref;
    EXPECT_FALSE(Plat::FindWindow("TApplication", kRunningCopyTitle, ref));
    EXPECT_FALSE(BringRunningCopyForward());
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedProgramIsRemoved) {
    REQUIRE_PEER_TOOLS("python3");
    // A socket path under the home "run" folder; python binds a Unix socket there and exits,
    // leaving the file behind.
    const std::string stale = Plat::HomeSubdir("run") + "/win-999999";
    // A socket file with no program behind it, as a killed program leaves it.
    QProcess py;
    py.start("python3", {"-c", "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])",
                         QString::fromStdString(stale)});
    ASSERT_TRUE(py.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(stale)));
    Plat::TWindowRef ref;
    // The search finds no window and, as a side effect, deletes the socket file it could not
    // reach.
    EXPECT_FALSE(Plat::FindWindow("TApplication", kRunningCopyTitle, ref));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(stale)));
}

TEST_F(SingleInstanceTest, DdeLinkOnlyWithACompanionThatAccepts) {
    {
        Plat::TDdeClientConv conv;
        EXPECT_FALSE(conv.SetLink("Pellucard", "Pellucard!")); // no companion
    }
    {
        // This peer has no "accept-dde", so it receives the request, printing the service and
        // topic, but the link still fails.
        TPeer refusing({"TApplication", "Pellucard!"});
        Plat::TDdeClientConv conv;
        EXPECT_FALSE(conv.SetLink("Pellucard", "Pellucard!"));
        EXPECT_TRUE(refusing.WaitFor("dde Pellucard Pellucard!"));
    }
    // With "accept-dde" both the link and the item succeed.
    TPeer companion({"TApplication", "Pellucard!", "accept-dde"});
    Plat::TDdeClientConv conv;
    ASSERT_TRUE(conv.SetLink("Pellucard", "Pellucard!"));
    EXPECT_TRUE(conv.SetItem("DdeServerItem1"));
    EXPECT_TRUE(conv.Linked());
    // The main window makes the same link when the companion runs, and works the same without it.
    TMainForm form;
    EXPECT_TRUE(form.DdeClientConv1->Linked());
}
