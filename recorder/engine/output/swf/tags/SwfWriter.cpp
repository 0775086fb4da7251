/*
 * Appends tags to m_pending and moves them to the file in Flush, up to the first held frame.
 * m_frameFrom remembers where each unstored frame begins there, so that sound can be inserted into
 * a held frame and a ShowFrame taken back. Code that inserts or removes bytes must keep those
 * positions right. A store ends by rewriting the header at the file's start with the new length
 * and frame count. After a failure, Flush throws away what is pending until the next Open.
 */
#include "recorder/engine/output/swf/tags/SwfWriter.h"

#include <algorithm>
#include <utility>

#include "recorder/engine/output/swf/tags/SwfFormat.h"
#include "recorder/engine/output/swf/tags/SwfShapeTag.h"

namespace {

constexpr std::string_view kSignature = "FWS";
constexpr int kVersion = 9;
constexpr std::uint32_t kActionScript3 = 0x08;
constexpr std::uint8_t kEndTag[] = {0, 0};

constexpr int kPlaceMove = 0x01;
constexpr int kPlaceHasCharacter = 0x02;
constexpr int kPlaceHasMatrix = 0x04;

constexpr int kSound11KHz16BitMono = 0x06;
constexpr int kSoundMp3 = 0x20;
constexpr int kNoSamplesToSkip = 0;
constexpr std::size_t kShowFrameBytes = 2;

}  // namespace

bool CSwfWriter::Open(CFileSystem& files, const std::filesystem::path& path, int width, int height, int fps) {
    if (m_pFile) return false;
    m_pFile = files.Create(path);
    if (!m_pFile) return false;

    m_frameRect.Set(0, 0, width, height);
    // 8.8 fixed point, with whole frames in the high byte: 15 fps becomes 0x0F00.
    m_nFrameRate = fps << 8;
    m_nFrameCount = m_nStoredFrames = 0;
    m_failed = false;
    m_pending.clear();
    m_frameFrom = {0};
    m_heldFrom = kNothingHeld;
    WriteHeader(m_pending);
    ShortTag(m_pending, SwfTagCode::FileAttributes, 4).U32Le(kActionScript3);
    if (!Flush()) m_pFile.reset();
    return !m_failed;
}

bool CSwfWriter::Flush() {
    m_failed = m_failed || !m_pFile || !StorePending(FrameFrom(m_heldFrom));
    if (m_failed) m_pending.clear();
    return !m_failed;
}

bool CSwfWriter::Close() {
    if (!m_pFile) return true;
    m_heldFrom = kNothingHeld;
    const bool whole = Flush();
    // Written even when the flush failed, so that the frames stored earlier still get their end
    // tag. StorePending has already counted and reserved these two bytes.
    const bool ended = m_pFile->Write(kEndTag);
    const bool closed = m_pFile->Close();
    m_pFile.reset();
    return whole && ended && closed;
}

void CSwfWriter::SetBackgroundColor(std::uint32_t colour) {
    ShortTag(m_pending, SwfTagCode::SetBackgroundColor, 3).U24Be(colour);
}

void CSwfWriter::ShowFrame() {
    ShortTag(m_pending, SwfTagCode::ShowFrame, 0);
    // The new frame begins empty, here. The list has one entry more than there are finished frames
    // not yet stored, so it is not empty while a movie is open.
    m_frameFrom.push_back(m_pending.size());
    ++m_nFrameCount;
}

void CSwfWriter::HoldFrom(int frame) {
    m_heldFrom = frame;
}

bool CSwfWriter::TakeBackLastFrame() {
    const int last = m_nFrameCount - 1;
    // Without frames `last` is -1 and the first test refuses; with nothing held, the second does.
    // The third finds tags written since the ShowFrame, which is then no longer at the end to be
    // cut off.
    if (last < m_nStoredFrames || last < m_heldFrom || m_frameFrom.back() != m_pending.size()) return false;
    m_pending.resize(m_pending.size() - kShowFrameBytes);
    m_frameFrom.pop_back();
    --m_nFrameCount;
    return true;
}

void CSwfWriter::WriteTag(CSwfTag& tag) {
    Write(tag.GetData());
}

void CSwfWriter::WriteAndPlace(CSwfShapeTag& shape) {
    WriteTag(shape);
    WritePlaceObject2(shape, /*move=*/false);
}

void CSwfWriter::PlaceObject(const CSwfShapeTag& shape) {
    WritePlaceObject2(shape, /*move=*/true);
}

void CSwfWriter::RemoveObject(int depth) {
    LongTag(m_pending, SwfTagCode::RemoveObject2, 2).U16Le(depth);
}

void CSwfWriter::WriteSoundStreamHead(int samplesPerBlock) {
    ShortTag(m_pending, SwfTagCode::SoundStreamHead2, 6)
        .U8(kSound11KHz16BitMono)
        .U8(kSoundMp3 | kSound11KHz16BitMono)
        .U16Le(samplesPerBlock)
        .U16Le(kNoSamplesToSkip);
}

void CSwfWriter::WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount, int seek, int frame) {
    Bytes block;
    LongTag(block, SwfTagCode::SoundStreamBlock, 4 + mp3.size())
        .U16Le(sampleCount)
        .U16Le(static_cast<std::uint16_t>(seek))
        .Append(mp3);
    // At the frame's end, after whatever it holds, such as the stream's head.
    const std::size_t at = frame < m_nFrameCount ? FrameFrom(frame + 1) - kShowFrameBytes : m_pending.size();
    m_pending.insert(m_pending.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    // The frames after it begin that much later.
    for (std::size_t& from : m_frameFrom) {
        // A start equal to `at` is that of the block's own frame, empty so far, and must stay. The
        // frame after a finished one starts two bytes past `at` and moves.
        if (from > at) from += block.size();
    }
}

std::size_t CSwfWriter::FrameFrom(int frame) const {
    if (frame > m_nFrameCount) return m_pending.size();
    return m_frameFrom[static_cast<std::size_t>(std::max(frame - m_nStoredFrames, 0))];
}

void CSwfWriter::Write(ByteView tags) {
    CByteWriter(m_pending).Append(tags);
}

void CSwfWriter::WriteHeader(Bytes& out) const {
    CByteWriter writer(out);
    writer.Text(kSignature).U8(kVersion).U32Le(m_nFileLength);
    writer.Append(m_frameRect.Encode()).U16Le(m_nFrameRate).U16Le(m_nStoredFrames);
}

void CSwfWriter::WritePlaceObject2(const CSwfShapeTag& shape, bool move) {
    CByteWriter out = LongTag(m_pending, SwfTagCode::PlaceObject2, (move ? 3 : 5) + shape.Matrix().GetSize());
    out.U8(kPlaceHasMatrix | (move ? kPlaceMove : kPlaceHasCharacter)).U16Le(shape.Depth());
    if (!move) out.U16Le(shape.Id());
    out.Append(shape.Matrix().Encode());
}

bool CSwfWriter::StorePending(std::size_t bytes) {
    if (bytes == 0) return true;
    const std::uint64_t length = m_pFile->Size() + bytes + sizeof kEndTag;
    // Reserve comes first, so that its refusal stops the store before any tag is written.
    if (!m_pFile->Reserve(length) || !m_pFile->Write(ByteView(m_pending).first(bytes))) return false;

    m_nFileLength = static_cast<std::uint32_t>(length);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(bytes));
    // Nothing that is held lies before `bytes`; the frame being built may have begun there.
    const int stored = std::clamp<int>(m_heldFrom, m_nStoredFrames, m_nFrameCount);
    // With entries for frames 4 to 9, 9 being built, and frames held from 7, three entries go and
    // those for 7, 8 and 9 stay.
    m_frameFrom.erase(m_frameFrom.begin(), m_frameFrom.begin() + (stored - m_nStoredFrames));
    // The min prevents a wrap below zero when part of the frame being built is stored: its rest
    // then begins at 0.
    for (std::size_t& from : m_frameFrom) from -= std::min(from, bytes);
    m_nStoredFrames = stored;
    Bytes header;
    WriteHeader(header);
    // The new header covers the old one exactly, as the frame rectangle, its one part of variable
    // size, is set only in Open.
    return m_pFile->WriteAt(0, header);
}
