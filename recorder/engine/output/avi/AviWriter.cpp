#include "recorder/engine/output/avi/AviWriter.h"

#include <utility>

namespace {

constexpr std::uint32_t kVideoChunk = FourCc("00dc");
constexpr std::uint32_t kSoundChunk = FourCc("01wb");
constexpr std::uint32_t kCodec = FourCc("KZS2");
constexpr std::uint32_t kHasIndexFlag = 0x10;
constexpr std::uint32_t kKeyFrameFlag = 0x10;
constexpr std::size_t kNameBytes = 4;
constexpr std::size_t kChunkHeadBytes = 8;
constexpr std::size_t kIndexEntryBytes = 16;

/// Writes a chunk whose contents `fill` writes.
void WriteChunk(CByteWriter& out, std::string_view name, const auto& fill) {
    const std::size_t start = out.Text(name).U32Le(0).Size();
    fill();
    out.PatchU32Le(start - 4, out.Size() - start);
}

void WriteList(CByteWriter& out, std::string_view name, const auto& fill) {
    WriteChunk(out, "LIST", [&] {
        out.Text(name);
        fill();
    });
}

struct StreamHeader {
    std::uint32_t type;
    std::uint32_t handler;
    int rate;
    std::uint32_t length;
    std::uint32_t bufferSize;
    int sampleSize = 0;
    int width = 0;
    int height = 0;
};

void WriteStreamHeader(CByteWriter& out, const StreamHeader& stream) {
    constexpr int kScale = 1, kStart = 0, kQuality = 0;
    WriteChunk(out, "strh", [&] {
        out.U32Le(stream.type).U32Le(stream.handler).Zeros(12);  // No flags, priority, language or lead.
        out.U32Le(kScale).U32Le(stream.rate).U32Le(kStart).U32Le(stream.length);
        out.U32Le(stream.bufferSize).U32Le(kQuality).U32Le(stream.sampleSize);
        out.U16Le(0).U16Le(0).U16Le(stream.width).U16Le(stream.height);
    });
}

}  // namespace

bool CAviWriter::Open(const OutputSetup& setup) {
    *this = {};
    m_width = setup.width;
    m_height = setup.height;
    m_fps = setup.fps;
    m_soundFormat = setup.soundFormat;
    m_movieSize = kNameBytes;
    CByteWriter(m_index).Text("idx1").U32Le(0);

    m_file = setup.files.Create(setup.path);
    if (!m_file) return false;
    BuildHeader();
    if (!m_file->Write(m_buffer)) m_file.reset();
    return m_file != nullptr;
}

WriteStatus CAviWriter::WriteVideo(ByteView data, int count, bool keyFrame) {
    const WriteStatus status = WriteChunks({kVideoChunk, data, keyFrame}, count);
    if (status != WriteStatus::Written) return status;
    const std::uint32_t before = std::exchange(m_videoPosition, m_videoPosition + count);
    const bool headerIsDue = before == 0 || before / m_fps != m_videoPosition / m_fps;
    return !headerIsDue || UpdateHeader() ? WriteStatus::Written : WriteStatus::Failed;
}

WriteStatus CAviWriter::WriteAudio(ByteView data) {
    const WriteStatus status = WriteChunks({kSoundChunk, data, true}, 1);
    if (status == WriteStatus::Written) m_soundBytes += data.size();
    return status;
}

bool CAviWriter::Close() {
    if (!m_file) return true;
    CByteWriter(m_index).PatchU32Le(kNameBytes, m_index.size() - kChunkHeadBytes);
    m_indexed = m_file->Write(m_index);
    const bool described = UpdateHeader();
    return std::exchange(m_file, nullptr)->Close() && m_indexed && described;
}

WriteStatus CAviWriter::WriteChunks(const Chunk& first, int count) {
    if (!m_file) return WriteStatus::Failed;
    m_buffer.clear();
    CByteWriter out(m_buffer);
    const std::size_t firstSize =
        out.U32Le(first.id).U32Le(first.data.size()).Append(first.data).Zeros(first.data.size() % 2).Size();
    for (int i = 1; i < count; ++i) out.U32Le(first.id).U32Le(0);

    const std::uint64_t finishedSize =
        m_file->Size() + m_buffer.size() + m_index.size() + count * kIndexEntryBytes;
    if (finishedSize > kSizeLimit) return WriteStatus::Full;
    if (!m_file->Reserve(finishedSize) || !m_file->Write(m_buffer)) return WriteStatus::Failed;

    CByteWriter index(m_index);
    index.U32Le(first.id)
        .U32Le(first.keyFrame ? kKeyFrameFlag : 0)
        .U32Le(m_movieSize)
        .U32Le(first.data.size());
    for (std::size_t at = firstSize; at < m_buffer.size(); at += kChunkHeadBytes) {
        index.U32Le(first.id).U32Le(0).U32Le(m_movieSize + at).U32Le(0);
    }
    m_movieSize += m_buffer.size();
    return WriteStatus::Written;
}

bool CAviWriter::UpdateHeader() {
    BuildHeader();
    return m_file->WriteAt(0, m_buffer);
}

void CAviWriter::BuildHeader() {
    m_buffer.clear();
    CByteWriter out(m_buffer);
    out.Text("RIFF").U32Le(0).Text("AVI ");
    WriteList(out, "hdrl", [&] {
        BuildMainHeader(out);
        WriteList(out, "strl", [&] { BuildVideoStream(out); });
        WriteList(out, "strl", [&] { BuildSoundStream(out); });
    });
    out.Text("LIST").U32Le(m_movieSize).Text("movi");
    out.PatchU32Le(kNameBytes, std::max<std::uint64_t>(m_file->Size(), out.Size()) - kChunkHeadBytes);
}

void CAviWriter::BuildMainHeader(CByteWriter& out) const {
    constexpr int kLeadingFrames = 0, kStreams = 2;
    WriteChunk(out, "avih", [&] {
        out.U32Le(1'000'000 / m_fps).Zeros(8);  // No greatest data rate, no padding.
        out.U32Le(m_indexed ? kHasIndexFlag : 0).U32Le(m_videoPosition).U32Le(kLeadingFrames).U32Le(kStreams);
        out.U32Le(ImageSize()).U32Le(m_width).U32Le(m_height).Zeros(16);
    });
}

void CAviWriter::BuildVideoStream(CByteWriter& out) const {
    constexpr int kInfoHeaderBytes = 40, kPlanes = 1, kBitCount = 16;
    WriteStreamHeader(out, {.type = FourCc("vids"),
                            .handler = kCodec,
                            .rate = m_fps,
                            .length = m_videoPosition,
                            .bufferSize = ImageSize(),
                            .width = m_width,
                            .height = m_height});
    WriteChunk(out, "strf", [&] {
        out.U32Le(kInfoHeaderBytes).U32Le(m_width).U32Le(m_height).U16Le(kPlanes).U16Le(kBitCount);
        out.U32Le(kCodec).U32Le(ImageSize()).Zeros(16);
    });
}

void CAviWriter::BuildSoundStream(CByteWriter& out) const {
    WriteStreamHeader(out, {.type = FourCc("auds"),
                            .handler = SoundFormat::kMp3FormatTag,
                            .rate = m_soundFormat.byteRate,
                            .length = m_soundBytes,
                            .bufferSize = static_cast<std::uint32_t>(m_soundFormat.byteRate),
                            .sampleSize = 1});
    WriteChunk(out, "strf", [&] { m_soundFormat.Write(out); });
}
