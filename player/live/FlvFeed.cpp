/*
 * Collects tags in one buffer until the cushion is full, then returns them all at once behind an
 * FLV header. From then on the buffer holds one tag per call, its timestamp moved by a delay that
 * only grows.
 */
#include "player/live/FlvFeed.h"

#include "shared/ByteWriter.h"

namespace {

constexpr std::uint8_t kFlvVersion = 1;
constexpr std::uint8_t kHasVideo = 1;
constexpr std::uint8_t kHasAudio = 4;
constexpr std::uint32_t kFlvHeaderSize = 9;

// Ends the collecting for a stream whose timestamps stand still.
constexpr std::size_t kLargestCushionBytes = 8 * 1024 * 1024;

}  // namespace

ByteView CFlvFeed::Add(TagType type, std::uint32_t timestamp, ByteView data, std::uint32_t now) {
    if (const std::optional<std::uint32_t> playStart = m_playStart) {
        m_out.clear();
        PutOffIfLate(*playStart, timestamp, now);
        AppendTag(m_out, type, timestamp + m_delay, data);
        return m_out;
    }

    AppendTag(m_out, type, timestamp, data);
    m_kindsSeen |= type == TagType::Video ? kHasVideo : kHasAudio;
    if (!m_firstArrival) m_firstArrival = now;
    // Both are needed: a burst can bring enough stream in no time, and a slow start can take long
    // and bring little.
    const bool hasCushion = now - *m_firstArrival >= kCushion && timestamp >= kCushion;
    if (!hasCushion && m_out.size() < kLargestCushionBytes) return {};
    BeginPlay(now);
    return m_out;
}

void CFlvFeed::PutOffIfLate(std::uint32_t playStart, std::uint32_t timestamp, std::uint32_t now) {
    // Signed, so that an early tag gives a negative number. With play begun at 1000, a tag stamped
    // 5000 that comes at 6100 is 100 late, and the delay grows by 700.
    const auto lateness = static_cast<std::int32_t>(now - playStart - (timestamp + m_delay));
    if (lateness > 0) m_delay += lateness + kCushion;
}

void CFlvFeed::BeginPlay(std::uint32_t now) {
    Bytes stream;
    CByteWriter(stream)
        .Text("FLV")
        .U8(kFlvVersion)
        .U8(m_kindsSeen)
        .U32Be(kFlvHeaderSize)
        .U32Be(0)
        .Append(m_out);
    m_out = std::move(stream);
    m_playStart = now;
}
