#pragma once

#include "p2p/session/BlockRequester.h"

class CBlockServer;
class CVodDownload;

/// Puts arriving data in order, stores it and passes it on; and notices the peer that holds up the rest.
class CBlockReceiver : private CSessionPart {
public:
    CBlockReceiver(const CSessionPart& part, CPeerTable& peers, CBlockRequester& requester,
                   CBlockServer& blockServer, CVodDownload& download);

    void SetClassifier(int frameHeaderLen, FrameClassifier classify);
    void OnData(const Packet& packet, CPeerSocket& peer);

private:
    bool Store(ByteView bytes);
    void StoreAndReport(ByteView bytes);
    void OnBlockAheadOfTurn(CPeerSocket& peer, BlockPtr block);
    void HandOverBlocks(CPeerSocket& overtaker);
    bool TakeBlockingRequest(const PeerList& peers, const CPeerSocket& overtaker, bool impatient);
    bool HasHadItsChance(const CPeerSocket& holder, const BlockRequest& request, const CPeerSocket& overtaker,
                         bool impatient) const;

    CPeerTable& m_peers;
    CBlockRequester& m_requester;
    CBlockServer& m_blockServer;
    CVodDownload& m_download;
    int m_nFrameHeaderLen = 0;
    FrameClassifier m_pfnClassify = nullptr;
};
