#pragma once

#include <QObject>
#include <QUrl>

class CClock;
class CGraphPlayer;

/// The one stream that the online page may play: that of the player's own relay or web server.
/// The page may come from the network, and must not get the player to connect anywhere else.
class CStreamOffer : public QObject {
    Q_OBJECT

public:
    explicit CStreamOffer(const CClock& clock) : m_clock(clock) {}

    // Each returns the address as the page is told it.
    QString OfferLive(std::uint16_t port);
    QString OfferFile(std::uint16_t port, const std::string& key);
    void Withdraw() { m_address.clear(); }

    /// False for any address but the one on offer. The graph must close before this object ends.
    bool Render(const QUrl& address, CGraphPlayer& graph);

signals:
    /// An "onText" call of the live stream. It comes from another thread.
    void TextReceived(const QString& text);

private:
    const CClock& m_clock;
    QUrl m_address;
};
