#pragma once

#include "p2p/wire/PeerPackets.h"

class CStreamCache;

/// The blocks that we owe one peer, lowest first.
///
/// What the cache holds is read when it is sent, so the memory that a peer can tie up does not depend
/// on how much it asks for.
class CAnswerQueue {
public:
    static constexpr std::size_t kLargestChunk = 10'000;

    struct Answer : WantedBlock {
        std::uint32_t sent = 0;
        /// The next bytes to send, when they passed by before the cache had them.
        Bytes ready;
    };

    explicit CAnswerQueue(const CStreamCache& cache) : m_cache(cache) {}

    /// Null for an empty request, and for one too many. Nothing is sent of an answer while `first` is set.
    Answer* InsertAnswer(const WantedBlock& wanted);
    /// Drops the first answer that lies within the range.
    void CancelAnswers(BlockRange range);
    /// Offers data that has just arrived. True when an answer has use for it.
    bool ServeData(std::uint32_t position, ByteView bytes);
    /// Appends the next data packet. One below `smallest` is held back unless it ends its answer.
    bool BuildDataAnswer(std::size_t largest, std::size_t smallest, Bytes& out);

    std::span<Answer> Answers() { return m_answers; }

private:
    const CStreamCache& m_cache;
    std::vector<Answer> m_answers;
};
