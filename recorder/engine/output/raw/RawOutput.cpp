#include "recorder/engine/output/raw/RawOutput.h"

#include "recorder/engine/capture/CursorRecord.h"
#include "shared/Kzs2Format.h"

namespace {

constexpr std::size_t kBoxBytes = 8;
constexpr std::size_t kIndexEntryBytes = 4;

static_assert(kBoxBytes + kzs2::kMaxTilePayload <= RawRecordHeader::kMaxBodyBytes);

/// A bitmap header and four bytes more.
void WriteVideoHeader(int width, int height, CByteWriter& out) {
    constexpr int kHeaderBytes = 40;
    constexpr int kPlanes = 1;
    constexpr int kBitCount = 16;
    constexpr int kCompression = 22;
    out.U32Le(kHeaderBytes).U32Le(width).U32Le(height).U16Le(kPlanes).U16Le(kBitCount);
    out.U32Le(kCompression).U32Le(width * height * (kBitCount / 8)).Zeros(16).Zeros(4);
}

void WriteTileRecord(RawRecordType type, int count, const TileRect& box, ByteView payload, CByteWriter& out) {
    RawRecordHeader{kBoxBytes + payload.size(), type, count}.Write(out);
    out.U16Le(box.left).U16Le(box.top).U16Le(box.right).U16Le(box.bottom).Append(payload);
}

}  // namespace

OpenResult CRawOutput::Open(const OutputSetup& setup) {
    m_cursor = &setup.cursor;
    if (!m_codec.Setup(setup.width, setup.height, CScreenCodec::Form::Kzs2)) return OpenResult::FileFailed;
    m_file = setup.files.Create(setup.path);
    return m_file && m_file->Write(FileHead(setup)) ? OpenResult::Opened : OpenResult::FileFailed;
}

Bytes CRawOutput::FileHead(const OutputSetup& setup) {
    Bytes formats;
    CByteWriter formatsOut(formats);
    WriteVideoHeader(setup.width, setup.height, formatsOut);
    if (setup.recordSound) setup.soundFormat.Write(formatsOut);
    m_rawHeader = {
        .fps = setup.fps, .sound = setup.recordSound, .indexOffset = RawFileHeader::kBytes + formats.size()};

    Bytes head;
    CByteWriter out(head);
    m_rawHeader.Write(out);
    out.Append(formats).Zeros(kRawFirstRecord - m_rawHeader.indexOffset);
    return head;
}

WriteResult CRawOutput::WriteFrame(const FrameTick& tick) {
    if (tick.keyFrame) m_codec.Reset();
    m_frameRecords.clear();
    const std::size_t payloadBytes = WriteTileRecords(tick);
    WriteCursorRecord(tick.keyFrame);

    // One write for the frame, so that the file never ends inside one.
    const std::lock_guard lock(m_cs);
    const std::uint64_t position = m_file->Size();
    if (!m_file->Write(m_frameRecords)) return {WriteStatus::Failed};
    m_holdsPicture = true;
    if (tick.keyFrame && !IndexKeyFrame(position)) return {WriteStatus::Failed};
    return {.bytesSinceKey = static_cast<std::uint32_t>(payloadBytes)};
}

/// Gives the size of their payloads. The last tile always has a record, as it carries the frame count.
std::size_t CRawOutput::WriteTileRecords(const FrameTick& tick) {
    const RawRecordType type = tick.keyFrame ? RawRecordType::KeyTile : RawRecordType::DeltaTile;
    const std::span<const TileRect> boxes = tick.Boxes();
    CByteWriter out(m_frameRecords);
    std::size_t payloadBytes = 0;
    for (const TileRect& box : boxes) {
        const bool lastTile = &box == &boxes.back();
        const std::span<const CodedTile> pieces = m_codec.EncodeTile(tick.picture, box);
        for (const CodedTile& piece : pieces) {
            const bool lastRecord = lastTile && &piece == &pieces.back();
            WriteTileRecord(type, lastRecord ? tick.frames : 0, piece.box, piece.payload, out);
            payloadBytes += piece.payload.size();
        }
        if (lastTile && pieces.empty()) WriteTileRecord(type, tick.frames, box, {}, out);
    }
    return payloadBytes;
}

void CRawOutput::WriteCursorRecord(bool keyFrame) {
    m_cursorBody.clear();
    AppendCursorRecord(*m_cursor, keyFrame, m_cursorBody);
    CByteWriter out(m_frameRecords);
    RawRecordHeader{m_cursorBody.size(), RawRecordType::Cursor}.Write(out).Append(m_cursorBody);
}

/// Key frames for which the index has no room are found by walking the records from its last entry.
bool CRawOutput::IndexKeyFrame(std::uint64_t position) {
    const std::size_t entryOffset = m_rawHeader.indexOffset + kIndexEntryBytes * ++m_nKeyFrames;
    if (entryOffset + kIndexEntryBytes > kRawFirstRecord) return true;
    Bytes entry;
    CByteWriter(entry).U32Le(position);
    return m_file->WriteAt(entryOffset, entry);
}

WriteResult CRawOutput::WriteSound(const SoundBlock& sound) {
    if (sound.coded.empty()) return {};
    m_soundRecord.clear();
    CByteWriter out(m_soundRecord);
    RawRecordHeader{1 + sound.coded.size(), RawRecordType::Sound, 1}.Write(out).Zeros(1).Append(sound.coded);

    const std::lock_guard lock(m_cs);
    return WriteResult::Of(m_file->Write(m_soundRecord));
}

WriteResult CRawOutput::Close(std::uint32_t framesWritten) {
    if (!m_file) return {};
    m_rawHeader.durationMs = FramesToMs(framesWritten, m_rawHeader.fps);
    Bytes header;
    CByteWriter out(header);
    m_rawHeader.Write(out);
    const std::unique_ptr<CFile> file = std::move(m_file);
    const bool updated = file->WriteAt(0, header);
    return WriteResult::Of(file->Close() && updated);
}
