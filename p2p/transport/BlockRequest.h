#pragma once

#include <memory>

#include "p2p/wire/PeerPackets.h"

/// A block on its way to us: asked of a peer, waiting to be asked again, or complete before its turn.
struct BlockRequest : WantedBlock {
    std::uint32_t filled = 0;
    /// The bytes that came before their turn, at their place in the block; the others went to the cache.
    Bytes buffer;
    /// How often a later block was completed while this one held up the stream.
    int retries = 0;

    std::uint32_t NextPosition() const { return start + filled; }
    bool IsFilled() const { return filled == length; }
};

using BlockPtr = std::unique_ptr<BlockRequest>;
