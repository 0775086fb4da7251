#pragma once

#include <array>

#include "p2p/transport/BlockRequest.h"

/// The requests that one peer has yet to answer. There are two, so that it can begin the second while
/// the third is on its way.
class CRequestSlots {
public:
    struct Received {
        /// The part of the data that was asked for.
        ByteView bytes;
        /// The request, once this data has completed it.
        BlockPtr completed;
    };

    bool IsIdle() const { return Count() == 0; }
    bool IsFull() const { return m_pRequest[0] && m_pRequest[1]; }
    int Count() const { return (m_pRequest[0] ? 1 : 0) + (m_pRequest[1] ? 1 : 0); }
    int GetRequestCounter() const;

    std::span<const BlockPtr> Outstanding() const { return std::span(m_pRequest).first(Count()); }
    /// The one with the lower start; null when idle.
    BlockRequest* GetFirstRequest() const;

    /// A slot must be free.
    void Add(BlockPtr request) { m_pRequest[Count()] = std::move(request); }
    BlockPtr Take(const BlockRequest& request);

    /// Counts data towards the request that it continues, if any, and with `keep` copies it there.
    Received ReceiveData(std::uint32_t position, ByteView bytes, bool keep);

private:
    /// Oldest first, with no gap.
    std::array<BlockPtr, 2> m_pRequest;
};
