#include "recorder/engine/codec/FramePacker.h"

#include <utility>

#include "shared/ByteWriter.h"
#include "shared/Kzs2Format.h"

namespace {

/// Kept from the tiles in video mode: half a megabyte, which holds any picture at some quantiser.
constexpr int kRecordsKeptForVideo = 8;

void AppendRecord(const TileRect& box, ByteView payload, Bytes& out) {
    CByteWriter record(out);
    record.U16Le(kzs2::kRecordHeaderBytes + payload.size());
    record.U16Le(box.left).U16Le(box.top).U16Le(box.right).U16Le(box.bottom).Append(payload);
}

}  // namespace

bool CFramePacker::Setup(int width, int height, int depth) {
    m_owed = {};
    m_firstTile = 0;
    return (depth == 16 || depth == 24 || depth == 32) &&
           m_codec.Setup(width, height, CScreenCodec::Form::Kzs2);
}

void CFramePacker::Pack(const FrameView& picture, std::span<const TileRect> boxes, bool keyFrame,
                        Bytes& packet) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        m_owed.at(i) = TileRect::From(m_owed.at(i).ToRect().United(boxes[i].ToRect()));
    m_codec.Detector().BeginFrame(picture, m_owed);
    if (keyFrame) m_codec.Reset();

    // The H.264 picture is complete only after the tiles, and stands before them.
    packet.assign(1, 0);
    int records = PackTiles(picture, static_cast<int>(boxes.size()), keyFrame);
    records += PackVideo(kzs2::kMaxRecords - records, packet);
    CByteWriter(packet).Append(m_tileRecords);
    packet[0] = records | (keyFrame ? 0 : kzs2::kDeltaFrameFlag);
}

/// Gives the number of records.
int CFramePacker::PackTiles(const FrameView& picture, int tileCount, bool keyFrame) {
    const int allowed = kzs2::kMaxRecords - (m_codec.Detector().VideoMode() ? kRecordsKeptForVideo : 0);
    const int first = std::exchange(m_firstTile, 0);
    int records = 0;
    m_tileRecords.clear();
    for (int turn = 0; turn < tileCount; ++turn) {
        const int tile = (first + turn) % tileCount;
        // What is coded must be sent, so a tile is only begun when there is room for the worst.
        if (records + CScreenCodec::kMostPiecesOfTile > allowed) {
            m_firstTile = tile;
            break;
        }
        const TileRect box = std::exchange(m_owed[tile], {});
        std::size_t bytes = 0;
        for (const CodedTile& piece : m_codec.EncodeTile(picture, box)) {
            AppendRecord(piece.box, piece.payload, m_tileRecords);
            bytes += piece.payload.size();
            ++records;
        }
        // A key frame's tile is costly without having changed. Noted, it would make video of a still page.
        if (!keyFrame) m_codec.Detector().NoteTileBytes(tile, box, bytes);
    }
    return records;
}

/// Gives the number of records.
int CFramePacker::PackVideo(int recordsLeft, Bytes& packet) {
    m_video.clear();
    // The last chunk is never full; that is how the decoder knows it.
    m_codec.FlushVideoRegion(recordsLeft * kzs2::kFullVideoChunk - 1, m_video);
    if (m_video.empty()) return 0;
    m_codec.Detector().NoteVideoBytes(m_video.size());

    int records = 0;
    for (std::size_t at = 0; at <= m_video.size(); at += kzs2::kFullVideoChunk, ++records) {
        const std::size_t size = std::min(kzs2::kFullVideoChunk, m_video.size() - at);
        AppendRecord({.left = kzs2::kVideoChunkMark}, ByteView(m_video).subspan(at, size), packet);
    }
    return records;
}
