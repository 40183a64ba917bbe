// DDE client conversation over a published program's socket.
#include "DdeClient.h"

#include "WindowDirectory.h"

#include <QLocalSocket>

namespace Plat {

TDdeClientConv::TDdeClientConv(QObject* parent) : QObject(parent) {}

TDdeClientConv::~TDdeClientConv() {
    CloseLink();
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic) {
    CloseLink();
    TWindowRef w;
    // Only the topic selects the server window, whose socket path FindWindow puts in w. The
    // service is only passed along in the request line.
    if (!FindWindow("TApplication", topic, w)) return false;
    auto* s = new QLocalSocket(this);
    s->connectToServer(QString::fromStdString(w.socketPath));
    // No signals are connected yet, so a failed connect can delete the socket at once.
    if (!s->waitForConnected(1000)) {
        delete s;
        return false;
    }
    s->write(QByteArray::fromStdString("DDE\t" + service + "\t" + topic + "\n"));
    s->flush();
    // The loop waits in one-second steps for a whole reply line. A step with no data gives up, and
    // the check below then fails.
    while (!s->canReadLine())
        if (!s->waitForReadyRead(1000)) break;
    // Only a reply line of "1", blanks trimmed, accepts the link.
    if (!s->canReadLine() || s->readLine().trimmed() != "1") {
        delete s;
        return false;
    }
    socket_ = s;
    // Notifications of the advised item are received and dropped.
    connect(s, &QLocalSocket::readyRead, s, [s] { s->readAll(); });
    // If the server closes the socket, socket_ is cleared and Linked turns false.
    connect(s, &QLocalSocket::disconnected, this, [this] { CloseLink(); });
    return true;
}

bool TDdeClientConv::SetItem(const std::string& item) {
    if (!Linked()) return false;
    socket_->write(QByteArray::fromStdString("ADVISE\t" + item + "\n"));
    socket_->flush();
    return true;
}

bool TDdeClientConv::Linked() const {
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

void TDdeClientConv::CloseLink() {
    if (!socket_) return;
    QLocalSocket* s = socket_;
    socket_ = nullptr;
    // Cutting this object's connections first keeps the disconnected signal from abort() from
    // calling CloseLink again. deleteLater is used because this may run inside the socket's own
    // signal.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

} // namespace Plat
