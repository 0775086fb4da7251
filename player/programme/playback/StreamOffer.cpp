/*
 * Holds the one address on offer and opens a graph for it. The Offer methods store the address,
 * and Render compares the page's request with it, then picks the playback by scheme: the file for
 * http, else the live stream.
 */
#include "player/programme/playback/StreamOffer.h"

#include "player/graph/GraphPlayer.h"
#include "player/programme/playback/LivePlayback.h"
#include "player/programme/playback/VodPlayback.h"
#include "shared/QtText.h"

namespace {

/// The graph keeps the set-up function, and with it the playback, until it has stopped.
template <typename Playback>
bool RenderWith(CGraphPlayer& graph, auto&&... arguments) {
    return graph.RenderStream(
        [arguments..., playback = std::shared_ptr<Playback>()](GstElement* appsrc) mutable {
            // The playback can be made only now, when the graph hands over its source; until then
            // the lambda keeps copies of the arguments.
            playback = std::make_shared<Playback>(appsrc, arguments...);
        });
}

}  // namespace

QString CStreamOffer::OfferLive(std::uint16_t port) {
    QString application = QString::asprintf("127.0.0.1:%u/KZChat", port);
    m_address = "rtmp://" + application + "/local";
    // The page is told neither scheme nor stream name here, but Render expects the full address.
    return application;
}

QString CStreamOffer::OfferFile(std::uint16_t port, const std::string& key) {
    m_address = QString::asprintf("http://127.0.0.1:%d/aaa.flv?key=%s", port, key.c_str());
    return m_address.toString();
}

bool CStreamOffer::Render(const QUrl& address, CGraphPlayer& graph) {
    // The empty address is tested first, since an empty request would equal it.
    if (m_address.isEmpty() || address != m_address) return false;
    if (address.scheme() == "http")
        return RenderWith<CVodPlayback>(graph, address.port(),
                                        address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    return RenderWith<CLivePlayback>(graph, address.port(), std::cref(m_clock),
                                     [this](std::string_view text) { emit TextReceived(ToQt(text)); });
}
