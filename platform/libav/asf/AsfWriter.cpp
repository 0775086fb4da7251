/*
 * Writes an ASF file in steps: Add only gathers samples in memory, and Flush appends the new
 * packets, rewrites the one that was still filling and then renews the header. m_stored and
 * m_keyFramesStored tell what has reached the file, so the header and the index are built from
 * them and not from samples still waiting. Begin must come first, and Finish flushes once more
 * before it puts the index behind the packets.
 */
#include "platform/libav/asf/AsfWriter.h"

#include <utility>

#include "platform/libav/asf/AsfObjects.h"

using namespace asf;

namespace {

constexpr WmTime kIndexInterval = std::chrono::seconds(1);
constexpr WmTime kPreroll = std::chrono::milliseconds(kPrerollMs);

// Rounds down and adds one, so a started second counts: were the preroll 3 s, a duration of 2.5 s
// would give 5 + 1 = 6 entries.
std::int64_t IndexEntries(WmTime duration) {
    return (kPreroll + duration) / kIndexInterval + 1;
}

std::uint64_t IndexBytes(WmTime duration) {
    constexpr std::uint64_t kHeadBytes = 56, kEntryBytes = 6;
    return kHeadBytes + kEntryBytes * IndexEntries(duration);
}

WmTime SampleDuration(const WmStreamConfig& stream) {
    if (const WmVideoFormat* video = stream.Video()) return video->avgTimePerFrame;
    // The time that one block takes: 1000 bytes at 8000 bytes a second last 125 ms.
    return WmTime(std::chrono::seconds(stream.Audio()->blockAlign)) / stream.Audio()->byteRate;
}

}  // namespace

bool CAsfWriter::Begin(CFile& file, std::span<const WmStreamConfig> streams) {
    m_file = &file;
    m_streams.assign(streams.begin(), streams.end());
    for (const WmStreamConfig& stream : streams) m_tracks.push_back({stream.number, SampleDuration(stream)});
    WriteAsfHeader(m_streams, m_stored, m_header);
    return file.Write(m_header);
}

void CAsfWriter::Add(const WmSample& sample) {
    Track& track = *std::ranges::find(m_tracks, sample.streamNumber, &Track::number);
    // The object number has eight bits and goes from 255 back to 0.
    const CAsfPacketizer::Range packets = m_packetizer.Add(sample, track.nextObject++);
    if (sample.cleanPoint) m_keyFrames.push_back({sample.time, packets});
    m_duration = std::max(m_duration, sample.time + track.sampleDuration);
    m_unflushed = true;
}

bool CAsfWriter::Flush() {
    // m_failed stays set, so no later flush touches the packets or the header again.
    if (std::exchange(m_unflushed, false) && !m_failed) m_failed = !StorePackets() || !StoreHeader();
    m_packetizer.DropFinished();
    return !m_failed;
}

bool CAsfWriter::Finish() {
    const bool flushed = Flush();
    return StoreIndex() && StoreHeader() && flushed;
}

bool CAsfWriter::StorePackets() {
    const ByteView packets = m_packetizer.Packets();
    // With 10 packets stored, 13 counted and 4 held, the last 3 are fresh and the first is a
    // stored one that has filled further.
    const ByteView fresh = packets.last((m_packetizer.Count() - m_stored.packets) * kPacketBytes);
    const ByteView refilled = packets.first(packets.size() - fresh.size());
    const std::uint64_t end = m_file->Size();
    // The new packets go first: when they don't fit, no sample is left half written.
    if (!m_file->Reserve(end + fresh.size() + IndexBytes(m_duration)) || !m_file->Write(fresh)) return false;
    if (!m_file->WriteAt(end - refilled.size(), refilled)) return false;

    m_stored.packets = m_packetizer.Count();
    m_stored.duration = m_duration;
    m_keyFramesStored = m_keyFrames.size();
    return true;
}

/// For each second, where the last key frame lies that is not later.
bool CAsfWriter::StoreIndex() {
    const std::span<const KeyFrame> keyFrames(m_keyFrames.data(), m_keyFramesStored);
    if (keyFrames.empty()) return true;
    std::uint32_t mostPackets = 0;
    for (const KeyFrame& key : keyFrames) mostPackets = std::max(mostPackets, key.packets.count);
    const std::int64_t entries = IndexEntries(m_stored.duration);

    Bytes index;
    CByteWriter out(index);
    WriteObject(out, kSimpleIndex, [&] {
        out.Append(kFileId).U64Le(kIndexInterval.count()).U32Le(mostPackets).U32Le(entries);
        for (std::int64_t entry = 0; entry < entries; ++entry) {
            const WmTime time = entry * kIndexInterval - kPreroll;
            // The search skips the first key frame, so there is one to step back to even for the
            // times within the preroll.
            const auto later = std::ranges::upper_bound(keyFrames.subspan(1), time, {}, &KeyFrame::time);
            out.U32Le(std::prev(later)->packets.first).U16Le(std::prev(later)->packets.count);
        }
    });
    return m_file->Write(index);
}

bool CAsfWriter::StoreHeader() {
    m_stored.fileBytes = m_file->Size();
    m_header.clear();
    WriteAsfHeader(m_streams, m_stored, m_header);
    // Written over the old header, so it must keep that one's length.
    return m_file->WriteAt(0, m_header);
}
