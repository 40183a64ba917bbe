// Published windows over local sockets.
#include "WindowDirectory.h"

#include "Home.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace Plat {

namespace {

std::string RunFolder() {
    return HomeSubdir("run");
}

// Splits at every tab and keeps empty fields: "FIND\tA\t" gives {"FIND", "A", ""} and a line with
// no tab gives one part. A class or title that holds a tab therefore gives more than three parts,
// and Answer replies "0".
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

} // namespace

namespace {
// Made by Instance and never deleted; stays null until then, so IfCreated can check for a
// directory without making one.
TWindowDirectory* gDirectory = nullptr;
}

TWindowDirectory& TWindowDirectory::Instance() {
    if (!gDirectory) gDirectory = new TWindowDirectory; // lives as long as the program
    return *gDirectory;
}

TWindowDirectory* TWindowDirectory::IfCreated() {
    return gDirectory;
}

TWindowDirectory::TWindowDirectory() {
    // The server is a child of the directory. UserAccessOption limits the socket to the current
    // user.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several clients, so every pending connection is
        // taken.
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] { Answer(s); });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // A request that arrived before readyRead was connected would otherwise wait for the
            // next readyRead.
            if (s->bytesAvailable() > 0) Answer(s);
        }
    });
}

TWindowDirectory::~TWindowDirectory() {
    if (server_) server_->close();
}

void TWindowDirectory::Listen() {
    // The process id makes each running program's socket its own, and FindWindow finds every one
    // by the "win-*" prefix.
    const std::string path = RunFolder() + "/win-" + std::to_string(::getpid());
    // Publish calls this every time. It does nothing while already listening at the same path, and
    // moves the socket when the home folder has changed.
    if (path == socketPath_ && server_->isListening()) return;
    server_->close();
    socketPath_ = path;
    QLocalServer::removeServer(QString::fromStdString(path)); // a stale one of an ended program
    server_->listen(
        QString::fromStdString(path)); // when it fails this program is not findable; nothing else fails
}

// Listens first, so a program with any published window can be found. Ids start at 1, rise by one
// and are never reused.
int TWindowDirectory::Publish(TPublishedWindow window) {
    Listen();
    windows_.emplace_back(nextId_, std::move(window));
    return nextId_++;
}

void TWindowDirectory::Withdraw(int id) {
    // An unknown or already withdrawn id changes nothing.
    std::erase_if(windows_, [id](const auto& w) { return w.first == id; });
}

const TPublishedWindow* TWindowDirectory::FindPublished(const std::string& cls,
                                                        const std::string& title) const {
    for (const auto& [id, w] : windows_)
        if (w.className == cls && w.title && w.title() == title) return &w;
    return nullptr;
}

void TWindowDirectory::Answer(QLocalSocket* socket) {
    // Handles every complete line buffered so far; a partial line waits for the next readyRead.
    // Each line gets exactly one reply, "0" for an unknown command or a wrong field count.
    while (socket->canReadLine()) {
        std::string line = socket->readLine().toStdString();
        // A client that ends its lines with "\r\n" still matches.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::vector<std::string> parts = Split(line);
        bool yes = false;
        if (parts.size() == 3 && parts[0] == "FIND") {
            yes = FindPublished(parts[1], parts[2]) != nullptr;
        } else if (parts.size() == 3 && parts[0] == "RAISE") {
            if (const TPublishedWindow* w = FindPublished(parts[1], parts[2])) {
                if (w->restore) w->restore();
                yes = true;
            }
        } else if (parts.size() == 3 && parts[0] == "DDE") {
            // With no handler set, the conversation is refused.
            yes = OnDdeRequest && OnDdeRequest(parts[1], parts[2]);
        }
        socket->write(yes ? "1\n" : "0\n");
        socket->flush();
    }
}

// Opens a new connection for each request. timeoutMs bounds the connect and each wait for data
// separately.
std::string AskWindowProgram(const std::string& socketPath, const std::string& line, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(socketPath));
    if (!s.waitForConnected(timeoutMs)) {
        // Nobody listens there any more: the program ended without removing its socket.
        if (s.error() == QLocalSocket::ConnectionRefusedError)
            QFile::remove(QString::fromStdString(socketPath));
        return {};
    }
    s.write(QByteArray::fromStdString(line + "\n"));
    s.flush();
    // The answer may arrive in pieces, so the loop waits until a whole line is buffered.
    while (!s.canReadLine())
        if (!s.waitForReadyRead(timeoutMs)) return {};
    std::string answer = s.readLine().trimmed().toStdString();
    s.disconnectFromServer();
    return answer;
}

bool FindWindow(const std::string& className, const std::string& title, TWindowRef& found) {
    // This program's own windows first: it cannot answer its own socket while it waits here.
    TWindowDirectory* own = TWindowDirectory::IfCreated();
    if (own && own->FindPublished(className, title)) {
        found = {own->SocketPath(), className, title};
        return true;
    }
    QDir run(QString::fromStdString(RunFolder()));
    // Sockets are not regular files, so QDir::System is needed to list them.
    for (const QString& name : run.entryList({QStringLiteral("win-*")}, QDir::System | QDir::Files)) {
        const std::string path = run.filePath(name).toStdString();
        if (own && path == own->SocketPath()) continue;
        // The first program that answers "1" wins; one that does not answer counts as no window.
        if (AskWindowProgram(path, "FIND\t" + className + "\t" + title) == "1") {
            found = {path, className, title};
            return true;
        }
    }
    return false;
}

bool BringWindowForward(const TWindowRef& window) {
    TWindowDirectory* own = TWindowDirectory::IfCreated();
    // This program's own socket cannot answer while this call waits, so its own windows are
    // restored directly.
    if (own && window.socketPath == own->SocketPath()) {
        const TPublishedWindow* w = own->FindPublished(window.className, window.title);
        if (w && w->restore) w->restore();
        // True for a found window even when it has no restore function.
        return w != nullptr;
    }
    return AskWindowProgram(window.socketPath, "RAISE\t" + window.className + "\t" + window.title) == "1";
}

} // namespace Plat
