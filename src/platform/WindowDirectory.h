// Top-level windows of running programs, found by class name and title, and brought forward.
//
// Emulates: FindWindowA (a top-level window by class and title), BringWindowToTop and ShowWindow
// with SW_RESTORE, across the programs of one user. Windows has one window manager that knows every
// window; here each program publishes the windows it wants to be found under a local socket in the
// home folder's runtime folder ("run/win-<process id>"), and a lookup asks each published program in
// turn. The conversation is one line each way:
//   "FIND\t<class>\t<title>\n"   answered "1\n" when that program has such a window, else "0\n";
//   "RAISE\t<class>\t<title>\n"  the window is restored and brought to the top; "1\n" or "0\n";
//   "DDE\t<service>\t<topic>\n"  a DDE conversation is asked for (DdeClient.h); "0\n" refuses it.
// Class and title are compared exactly, as FindWindowA compares them. A socket whose program has
// ended is removed by the first lookup that meets it.
//
// Differs: only windows that a program published can be found (the system only looks for its own
// kind of program), and the lookup waits at most a short time for each program's answer.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace Plat {

// A window found in another (or this) program.
struct TWindowRef {
    std::string socketPath; // where its program answers
    std::string className;
    std::string title;
};

// One published window: its class name, its title as it is now, and how to bring it forward.
struct TPublishedWindow {
    std::string className;
    std::function<std::string()> title;
    std::function<void()> restore;
};

// The publishing side of this program (one per program; created on first use).
class TWindowDirectory : public QObject {
    Q_OBJECT
public:
    static TWindowDirectory& Instance();
    ~TWindowDirectory() override;

    // Publishes a window until the returned id is withdrawn.
    int Publish(TPublishedWindow window);
    void Withdraw(int id);
    // Answers a "DDE" request: true accepts the conversation (none by default).
    std::function<bool(const std::string& service, const std::string& topic)> OnDdeRequest;
    const std::string& SocketPath() const { return socketPath_; }
    // A window of this program (answered without a round trip through the socket).
    const TPublishedWindow* FindPublished(const std::string& cls, const std::string& title) const;
    // Exists once some window was published.
    static TWindowDirectory* IfCreated();

private:
    TWindowDirectory();
    // Listens in the runtime folder of the home folder in force (tests change it between cases).
    void Listen();
    void Answer(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
    std::string socketPath_;
    std::vector<std::pair<int, TPublishedWindow>> windows_;
    int nextId_ = 1;
};

// FindWindowA: true with `found` set when a running program has a window of that class and title.
bool FindWindow(const std::string& className, const std::string& title, TWindowRef& found);
// BringWindowToTop + ShowWindow(SW_RESTORE); false when the program did not answer.
bool BringWindowForward(const TWindowRef& window);

// One request line to a program's socket and its answer line (empty when it did not answer).
std::string AskWindowProgram(const std::string& socketPath, const std::string& line, int timeoutMs = 1000);

} // namespace Plat
