// The client side of a DDE conversation with a companion program.
//
// Emulates: the DDE client conversation (DdeClientConv with automatic connect, an advise link on one
// item). The server is a program that publishes a window titled with the topic (WindowDirectory.h)
// and accepts the "DDE" request on its socket; the conversation then stays open on that socket, and
// whatever the server sends is received and dropped (change notifications of the item, which the
// system ignores). Without such a program no link is made, and nothing depends on it.
#pragma once

#include <QObject>
#include <memory>
#include <string>

class QLocalSocket;

namespace Plat {

class TDdeClientConv : public QObject {
    Q_OBJECT
public:
    explicit TDdeClientConv(QObject* parent = nullptr);
    ~TDdeClientConv() override;

    // Opens the conversation with the program whose "TApplication" window is titled `topic`; false
    // (no link) when there is none or it refuses.
    bool SetLink(const std::string& service, const std::string& topic);
    // Names the advised item; false without a link.
    bool SetItem(const std::string& item);
    bool Linked() const;
    void CloseLink();

private:
    QLocalSocket* socket_ = nullptr;
};

} // namespace Plat
