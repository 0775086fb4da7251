#include "p2p/transport/AnswerQueue.h"

#include <array>

#include "p2p/cache/StreamCache.h"

namespace {

// A peer that keeps to the protocol has two requests out.
constexpr std::size_t kMaxAnswers = 8;
constexpr std::size_t kMaxReadyBytes = 64 << 10;

}  // namespace

CAnswerQueue::Answer* CAnswerQueue::InsertAnswer(const WantedBlock& wanted) {
    if (wanted.length == 0 || m_answers.size() == kMaxAnswers) return nullptr;
    const auto place = std::ranges::upper_bound(m_answers, wanted.start, {}, &Answer::start);
    return &*m_answers.insert(place, Answer{wanted});
}

void CAnswerQueue::CancelAnswers(BlockRange range) {
    const auto inside = std::ranges::find_if(m_answers, [&](const Answer& answer) {
        return answer.start >= range.start && answer.End() <= range.End();
    });
    if (inside != m_answers.end()) m_answers.erase(inside);
}

bool CAnswerQueue::ServeData(std::uint32_t position, ByteView bytes) {
    bool useful = false;
    for (Answer& answer : m_answers) {
        if (answer.first || position >= answer.End() || position + bytes.size() <= answer.start) continue;
        useful = true;

        const std::size_t filled = answer.sent + answer.ready.size();
        const auto offset = static_cast<std::uint32_t>(answer.start + filled - position);
        if (offset >= bytes.size()) continue;
        const std::size_t count =
            std::min({bytes.size() - offset, answer.length - filled, kMaxReadyBytes - answer.ready.size()});
        CByteWriter(answer.ready).Append(bytes.subspan(offset, count));
    }
    return useful;
}

bool CAnswerQueue::BuildDataAnswer(std::size_t largest, std::size_t smallest, Bytes& out) {
    std::array<std::uint8_t, kLargestChunk> storage;
    for (auto answer = m_answers.begin(); answer != m_answers.end(); ++answer) {
        if (answer->first) continue;
        const std::uint32_t position = answer->start + answer->sent;
        const std::size_t owed = answer->length - answer->sent;
        const ByteSpan room = ByteSpan(storage).first(std::min({largest, owed, storage.size()}));

        const std::size_t ready = std::min(answer->ready.size(), room.size());
        std::copy_n(answer->ready.begin(), ready, room.begin());
        const std::size_t chunk = ready + m_cache.ReadAt(position + ready, room.subspan(ready));
        if (chunk == 0) continue;
        if (chunk < smallest && chunk < owed) return false;

        AppendBlockData(out, {.position = position, .channel = answer->channel, .bytes = room.first(chunk)});
        answer->ready.erase(answer->ready.begin(), answer->ready.begin() + ready);
        answer->sent += chunk;
        if (chunk == owed) m_answers.erase(answer);
        return true;
    }
    return false;
}
