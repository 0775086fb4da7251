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

}  // namespace

bool CSwfWriter::Open(CFileSystem& files, const std::filesystem::path& path, int width, int height, int fps,
                      bool holdForSound) {
    if (m_pFile) return false;
    m_pFile = files.Create(path);
    if (!m_pFile) return false;

    m_frameRect.Set(0, 0, width, height);
    m_nFrameRate = fps << 8;
    m_nFrameCount = m_nStoredFrames = 0;
    m_failed = false;
    m_pending.clear();
    m_frameStart = 0;
    m_awaitingSound.clear();
    m_lastFrameFrom = kNoneHeld;
    m_hasSound = false;
    m_holdForSound = holdForSound;
    m_letGoBefore = 0;
    WriteHeader(m_pending);
    ShortTag(m_pending, SwfTagCode::FileAttributes, 4).U32Le(kActionScript3);
    if (!Flush()) m_pFile.reset();
    return !m_failed;
}

bool CSwfWriter::Flush() {
    m_failed = m_failed || !m_pFile || !StorePending(HeldFrom());
    if (m_failed) m_pending.clear();
    return !m_failed;
}

bool CSwfWriter::Close() {
    if (!m_pFile) return true;
    m_awaitingSound.clear();
    m_lastFrameFrom = kNoneHeld;
    const bool whole = Flush();
    const bool ended = m_pFile->Write(kEndTag);
    const bool closed = m_pFile->Close();
    m_pFile.reset();
    return whole && ended && closed;
}

void CSwfWriter::SetBackgroundColor(std::uint32_t colour) {
    ShortTag(m_pending, SwfTagCode::SetBackgroundColor, 3).U24Be(colour);
}

void CSwfWriter::ShowFrame() {
    if (m_holdForSound) {
        m_lastFrameFrom = m_frameStart;
        if (!std::exchange(m_hasSound, false)) m_awaitingSound.push_back({m_nFrameCount, m_frameStart});
    }
    ShortTag(m_pending, SwfTagCode::ShowFrame, 0);
    m_frameStart = m_pending.size();
    ++m_nFrameCount;
}

bool CSwfWriter::TakeBackLastFrame() {
    constexpr std::size_t kShowFrameBytes = 2;
    if (m_lastFrameFrom == kNoneHeld || !m_awaitingSound.empty() || m_frameStart != m_pending.size())
        return false;
    m_pending.resize(m_pending.size() - kShowFrameBytes);
    m_frameStart = std::exchange(m_lastFrameFrom, kNoneHeld);
    m_hasSound = true;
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

int CSwfWriter::WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount, int seek, int frame) {
    Bytes block;
    LongTag(block, SwfTagCode::SoundStreamBlock, 4 + mp3.size())
        .U16Le(sampleCount)
        .U16Le(static_cast<std::uint16_t>(seek))
        .Append(mp3);
    const AwaitingFrame into = TakeAwaitingFrame(frame).value_or(
        m_lastFrameFrom != kNoneHeld ? AwaitingFrame{m_nFrameCount - 1, m_lastFrameFrom}
                                     : AwaitingFrame{m_nFrameCount, m_pending.size()});
    m_pending.insert(m_pending.begin() + static_cast<std::ptrdiff_t>(into.from), block.begin(), block.end());
    Shift(into.from, static_cast<std::ptrdiff_t>(block.size()));
    return into.number;
}

void CSwfWriter::PassSound(int frame) {
    LetGoBefore(frame + 1);
}

void CSwfWriter::LetGoBefore(int frame) {
    m_letGoBefore = std::max(m_letGoBefore, frame);
    while (!m_awaitingSound.empty() && m_awaitingSound.front().number < frame) m_awaitingSound.pop_front();
}

std::optional<CSwfWriter::AwaitingFrame> CSwfWriter::TakeAwaitingFrame(int frame) {
    if (m_awaitingSound.empty()) return std::nullopt;
    while (m_awaitingSound.size() > 1 && m_awaitingSound.front().number < frame) m_awaitingSound.pop_front();
    const AwaitingFrame taken = m_awaitingSound.front();
    m_awaitingSound.pop_front();
    return taken;
}

std::size_t CSwfWriter::HeldFrom() const {
    if (!m_awaitingSound.empty()) return m_awaitingSound.front().from;
    return m_lastFrameFrom == kNoneHeld ? m_pending.size() : m_lastFrameFrom;
}

void CSwfWriter::Shift(std::size_t at, std::ptrdiff_t bytes) {
    const auto shift = [&](std::size_t& place) {
        if (place != kNoneHeld && place > at) place += bytes;
    };
    for (AwaitingFrame& awaiting : m_awaitingSound) shift(awaiting.from);
    shift(m_lastFrameFrom);
    shift(m_frameStart);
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
    if (!m_pFile->Reserve(length) || !m_pFile->Write(ByteView(m_pending).first(bytes))) return false;

    m_nFileLength = static_cast<std::uint32_t>(length);
    const std::size_t lastHeld = m_lastFrameFrom == kNoneHeld ? 0 : 1;
    const std::size_t held = m_awaitingSound.empty() ? lastHeld : m_awaitingSound.size();
    m_nStoredFrames = m_nFrameCount - held;
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(bytes));
    // Nothing that is held lies before `bytes`.
    for (AwaitingFrame& awaiting : m_awaitingSound) awaiting.from -= bytes;
    if (m_lastFrameFrom != kNoneHeld) m_lastFrameFrom -= bytes;
    m_frameStart -= std::min(m_frameStart, bytes);
    Bytes header;
    WriteHeader(header);
    return m_pFile->WriteAt(0, header);
}
