/*
 * Splits a packet into its head byte, records and cursor data. Each record goes to the tile reader
 * or adds to a video picture, which later tiles of the same packet can draw from. m_inStep
 * remembers whether the last packet succeeded, and delta frames need it.
 */
#include "codec/PacketDecoder.h"

#include "shared/ByteWriter.h"

bool CPacketDecoder::Decode(ByteView packet) {
    if (packet.empty()) return m_inStep;
    CByteReader in(packet);
    const std::uint8_t head = in.U8();
    const bool keyFrame = (head & kzs2::kDeltaFrameFlag) == 0;
    if (keyFrame) {
        m_tiles.Reset();
        m_video.Reset();
    }
    const bool known = head <= (kzs2::kDeltaFrameFlag | kzs2::kRecordCountMask);
    m_inStep = known && (keyFrame || m_inStep) && ReadRecords(in, head & kzs2::kRecordCountMask) &&
               m_cursor.Read(in.Rest());
    return m_inStep;
}

bool CPacketDecoder::ReadRecords(CByteReader& in, int count) {
    // A video picture serves only the packet that brought it.
    m_video.DropPicture();
    m_videoData.clear();
    for (int i = 0; i < count; ++i) {
        const std::size_t size = in.U16Le();
        const Rect box{in.U16Le(), in.U16Le(), in.U16Le() + 1, in.U16Le() + 1};
        // A size that is too small wraps round and fails the reader.
        const ByteView payload = in.Take(size - kzs2::kRecordHeaderBytes);
        if (!in.Ok()) return false;
        if (!(box.left == kzs2::kVideoChunkMark ? ReadVideoChunk(payload) : m_tiles.Read(box, payload)))
            return false;
    }
    // Leftover data means that the picture's last chunk never came.
    return m_videoData.empty();
}

bool CPacketDecoder::ReadVideoChunk(ByteView chunk) {
    CByteWriter(m_videoData).Append(chunk);
    // A full chunk promises another, so a picture that fills its chunks exactly ends with an empty
    // one.
    if (chunk.size() >= kzs2::kFullVideoChunk) return chunk.size() == kzs2::kFullVideoChunk;
    const bool decoded = m_video.Decode(m_videoData);
    m_videoData.clear();
    return decoded;
}

void CPacketDecoder::Render(const FrameView& frame) const {
    m_screen.CopyTo(frame);
    m_cursor.Draw(frame);
}
