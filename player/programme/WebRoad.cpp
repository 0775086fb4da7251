/*
 * Moves an on-demand file, block by block, from the session to the stream client of the local web
 * server. The rewind is connected before the view learns the port, so the first request already
 * starts the file at 0.
 */
#include "player/programme/WebRoad.h"

#include "player/ondemand/PlayerSocket.h"
#include "player/ondemand/VodServer.h"
#include "player/programme/ProgrammeSession.h"
#include "player/programme/ProgrammeView.h"

CWebRoad::CWebRoad(CProgrammeSession& session, CProgrammeView& view, CVodServer& server, int fileSize)
    : m_session(session),
      m_view(view),
      m_server(server),
      m_rewind(QObject::connect(&server, &CVodServer::StreamRequested, [this] { m_session.Seek(0); })) {
    m_server.BeginFile(fileSize);
    m_view.ShowFile(m_server.Port(), m_server.Key());
}

CWebRoad::~CWebRoad() {
    // The connection has no receiver whose end would cut it, and its lambda holds this.
    QObject::disconnect(m_rewind);
    m_server.EndFile();
}

bool CWebRoad::Pump() {
    for (int pass = 0; pass < kPassesPerTick; ++pass) {
        CPlayerSocket* client = m_server.StreamClient();
        if (!client || !client->HasRoom(kFileBlockBytes)) break;
        const bool isFirst = client->BytesServed() == 0;
        const ByteView block = m_session.Peek(kFileBlockBytes).value_or(ByteView());
        // A block that is not queued is not consumed either, so the next tick peeks at the same
        // bytes again.
        if (block.empty() || !client->Queue(block)) break;
        m_session.Consume(block.size());
        if (isFirst) {
            m_view.SetStatusText("开始播放");
            m_view.OnPlaying();
        }
    }
    return true;
}
