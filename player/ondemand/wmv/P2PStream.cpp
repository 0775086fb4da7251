/*
 * Hands file bytes from the pushing thread to the reading one through a ring buffer, with one
 * mutex over all the state. PushData queues chunks, and Read copies them out through HasChunk,
 * sleeping on m_changed while there is nothing to copy. Seek leaves its target in m_pendingSeek
 * and sleeps until OnSeekDone or Close clears it.
 */
#include "player/ondemand/wmv/P2PStream.h"

#include <climits>

namespace {

constexpr std::size_t kByteQueueBytes = 2'048'000;

}  // namespace

void CP2PStream::SetSize(std::int64_t size) {
    const std::lock_guard lock(m_lock);
    m_nSize = size;
}

std::int64_t CP2PStream::Size() const {
    const std::lock_guard lock(m_lock);
    return m_nSize;
}

void CP2PStream::Open() {
    const std::lock_guard lock(m_lock);
    m_byteQueue.Create(kByteQueueBytes, "stream");
    DropBytes();
    m_position = 0;
    m_bStreamActive = true;
}

void CP2PStream::Close() {
    const std::lock_guard lock(m_lock);
    m_byteQueue.Free();
    m_bStreamActive = false;
    // Seek's wait looks at this request alone, not at m_bStreamActive, so without the reset a
    // waiting reader would never wake.
    m_pendingSeek.reset();
    m_changed.notify_one();
}

bool CP2PStream::HasSpace(std::size_t bytes) {
    const std::lock_guard lock(m_lock);
    return m_byteQueue.HasSpace(bytes);
}

bool CP2PStream::PushData(ByteView chunk) {
    const std::lock_guard lock(m_lock);
    // The woken reader cannot take the lock before the push is over, so it finds the new chunk
    // already queued.
    m_changed.notify_one();
    return chunk.size() <= kMaxChunkBytes && m_byteQueue.Push(chunk);
}

void CP2PStream::SetEndOfData() {
    const std::lock_guard lock(m_lock);
    m_bEndOfData = true;
    m_changed.notify_one();
}

std::optional<int> CP2PStream::PendingSeek() const {
    const std::lock_guard lock(m_lock);
    return m_pendingSeek;
}

void CP2PStream::OnSeekDone(int position) {
    const std::lock_guard lock(m_lock);
    m_nSeekResult = position;
    m_pendingSeek.reset();
    m_changed.notify_one();
    // A seek that failed has moved nothing, and the queued bytes still follow on.
    if (position < 0) return;
    DropBytes();
    m_position = position;
}

std::size_t CP2PStream::Read(ByteSpan destination) {
    std::unique_lock lock(m_lock);
    std::size_t copied = 0;
    // The library announces the end of a temporary file only; the size tells it for every file.
    while (copied < destination.size() && m_position < m_nSize) {
        // HasChunk is asked before the end flag, so whatever is still queued is read out before
        // the end counts. The test also has an effect: it loads the next chunk into m_unread.
        m_changed.wait(lock, [this] { return !m_bStreamActive || HasChunk() || m_bEndOfData; });
        if (!m_bStreamActive || m_unread.empty()) break;
        const std::size_t count = std::min(m_unread.size(), destination.size() - copied);
        std::ranges::copy(m_unread.first(count), &destination[copied]);
        m_unread = m_unread.subspan(count);
        m_position += static_cast<std::int64_t>(count);
        copied += count;
    }
    return copied;
}

std::optional<std::int64_t> CP2PStream::Seek(std::int64_t offset, Origin origin) {
    std::unique_lock lock(m_lock);
    // Resolved here, because the library's own position is ahead by all that is queued.
    const std::int64_t base = origin == Origin::Start ? 0 : origin == Origin::Current ? m_position : m_nSize;
    // The limits are moved by the base instead of adding the offset first, so a huge offset cannot
    // overflow. At position 5000 of 8000, a seek from the current place may go from -5000 to 3000.
    // INT_MAX keeps the sum within the int below.
    if (!m_bStreamActive || offset < -base || offset > std::min<std::int64_t>(m_nSize, INT_MAX) - base)
        return std::nullopt;

    m_pendingSeek = static_cast<int>(base + offset);
    m_changed.wait(lock, [this] { return !m_pendingSeek; });
    if (!m_bStreamActive || m_nSeekResult < 0) return std::nullopt;
    return m_position;
}

// Refills only once m_unread is used up, because it is a view into m_pReadBuf. Pop gets the same
// limit that PushData enforces, so no queued chunk is too long to come out.
bool CP2PStream::HasChunk() {
    if (m_unread.empty()) {
        m_pReadBuf.clear();
        m_byteQueue.Pop(&m_pReadBuf, kMaxChunkBytes);
        m_unread = m_pReadBuf;
    }
    return !m_unread.empty();
}

void CP2PStream::DropBytes() {
    m_byteQueue.Clear();
    m_unread = {};
    m_bEndOfData = false;
}
