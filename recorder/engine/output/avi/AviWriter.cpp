/*
 * Builds an AVI file whose chunks gather in memory and reach the disk in batches. WriteVideo and
 * WriteAudio go through TakeChunks, which checks the room and lets Hold add to m_held and m_index.
 * Flush then writes the held bytes and either adopts m_taken as m_written or falls back to
 * m_written. The header takes its counts from m_written, so it leaves out chunks that still wait.
 * Nothing here locks, so calls must not overlap.
 */
#include "recorder/engine/output/avi/AviWriter.h"

#include <utility>

#include "shared/Arithmetic.h"

namespace {

constexpr std::uint32_t kVideoChunk = FourCc("00dc");
constexpr std::uint32_t kSoundChunk = FourCc("01wb");
constexpr std::uint32_t kCodec = FourCc("KZS2");
constexpr std::uint32_t kHasIndexFlag = 0x10;
constexpr std::uint32_t kKeyFrameFlag = 0x10;
constexpr std::size_t kNameBytes = 4;
constexpr std::size_t kChunkHeadBytes = 8;
constexpr std::size_t kIndexEntryBytes = 16;
constexpr std::size_t kMostHeldBytes = 4096;

/// Writes a chunk whose contents `fill` writes.
void WriteChunk(CByteWriter& out, std::string_view name, const auto& fill) {
    // Size is read after the length field, so that field lies at start - 4 and the length leaves
    // out name and field: the 56 bytes that WriteStreamHeader puts into "strh" give 56. No padding
    // is added, so the contents must have an even length.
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
        // Rate over scale is units per second: frames for video, bytes for sound, whose sampleSize
        // is 1. At a byteRate of 8000, a length of 40,000 lasts 5 seconds.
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
    // Index offsets count from the list's name, so the first chunk gets offset 4.
    m_taken.movieSize = m_written.movieSize = kNameBytes;
    m_taken.indexSize = m_written.indexSize = CByteWriter(m_index).Text("idx1").U32Le(0).Size();

    m_file = setup.files.Create(setup.path);
    if (!m_file) return false;
    BuildHeader();
    // Without a file TakeChunks refuses everything and Close has nothing to do.
    if (!m_file->Write(m_buffer)) m_file.reset();
    return m_file != nullptr;
}

WriteStatus CAviWriter::WriteVideo(ByteView data, int count, bool keyFrame) {
    const WriteStatus status = TakeChunks({kVideoChunk, data, keyFrame}, count);
    if (status != WriteStatus::Written) return status;
    // The total has to move before Flush copies m_taken to m_written, or the header would leave
    // out this frame.
    const std::uint32_t before = std::exchange(m_taken.videoPosition, m_taken.videoPosition + count);
    // The first frame goes to disk at once. Later, at 10 fps, the step from 9 to 10 frames flushes
    // and renews the header, while 8 to 9 flushes only if more than 4096 bytes are held.
    const bool newSecond = before == 0 || before / m_fps != m_taken.videoPosition / m_fps;
    const bool written = newSecond ? Flush() && UpdateHeader() : m_held.size() <= kMostHeldBytes || Flush();
    return written ? WriteStatus::Written : WriteStatus::Failed;
}

WriteStatus CAviWriter::WriteAudio(ByteView data) {
    const WriteStatus status = TakeChunks({kSoundChunk, data, true}, 1);
    if (status != WriteStatus::Written) return status;
    m_taken.soundBytes += data.size();
    return m_held.size() <= kMostHeldBytes || Flush() ? WriteStatus::Written : WriteStatus::Failed;
}

bool CAviWriter::Close() {
    if (!m_file) return true;
    const bool flushed = Flush();
    CByteWriter(m_index).PatchU32Le(kNameBytes, m_index.size() - kChunkHeadBytes);
    // Set before the header is rebuilt, because BuildMainHeader announces the index only if it was
    // written.
    m_indexed = m_file->Write(m_index);
    const bool described = UpdateHeader();
    // The file's Close stands first in the chain, so that an earlier failure cannot skip it.
    return std::exchange(m_file, nullptr)->Close() && flushed && m_indexed && described;
}

WriteStatus CAviWriter::TakeChunks(const Chunk& first, int count) {
    if (!m_file) return WriteStatus::Failed;
    // Only the first chunk has data, padded to an even size, but each costs 8 bytes of head and 16
    // of index. For 101 bytes and a count of 3 that makes 102 + 72 = 174.
    const std::size_t added =
        RoundUp<std::size_t>(first.data.size(), 2) + count * (kChunkHeadBytes + kIndexEntryBytes);
    // The index counts although it is still in memory, so that Close finds room for it. Every
    // refusal comes before Hold, so a call's chunks are taken together or not at all.
    const std::uint64_t finishedSize = m_file->Size() + m_held.size() + m_index.size() + added;
    if (finishedSize > kSizeLimit) return WriteStatus::Full;
    if (!m_file->Reserve(finishedSize)) return WriteStatus::Failed;

    Hold(first);
    for (int i = 1; i < count; ++i) Hold({first.id, {}, false});
    return WriteStatus::Written;
}

void CAviWriter::Hold(const Chunk& chunk) {
    const std::size_t size = chunk.data.size();
    CByteWriter(m_held).U32Le(chunk.id).U32Le(size).Append(chunk.data).Zeros(size % 2);
    // The entry needs the offset at which this chunk starts, so movieSize is raised only
    // afterwards. The size leaves out the padding byte.
    CByteWriter(m_index)
        .U32Le(chunk.id)
        .U32Le(chunk.keyFrame ? kKeyFrameFlag : 0)
        .U32Le(m_taken.movieSize)
        .U32Le(size);
    m_taken.movieSize = m_written.movieSize + m_held.size();
    m_taken.indexSize = m_index.size();
}

/// What cannot be written is forgotten, so that the header and the index describe the file as it is.
bool CAviWriter::Flush() {
    const bool written = m_file->Write(m_held);
    m_held.clear();
    m_taken = m_written = written ? m_taken : m_written;
    m_index.resize(m_written.indexSize);
    return written;
}

bool CAviWriter::UpdateHeader() {
    // The header is overwritten in place and must keep the length it had in Open, or it would run
    // into the first chunk.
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
    // This length covers chunks that follow the header in the file, so WriteList, which measures
    // what its callback writes, cannot supply it.
    out.Text("LIST").U32Le(m_written.movieSize).Text("movi");
    // In Open nothing is in the file yet, and the header's own size counts instead.
    out.PatchU32Le(kNameBytes, std::max<std::uint64_t>(m_file->Size(), out.Size()) - kChunkHeadBytes);
}

void CAviWriter::BuildMainHeader(CByteWriter& out) const {
    constexpr int kLeadingFrames = 0, kStreams = 2;
    WriteChunk(out, "avih", [&] {
        out.U32Le(1'000'000 / m_fps).Zeros(8);  // No greatest data rate, no padding.
        out.U32Le(m_indexed ? kHasIndexFlag : 0)
            .U32Le(m_written.videoPosition)
            .U32Le(kLeadingFrames)
            .U32Le(kStreams);
        out.U32Le(ImageSize()).U32Le(m_width).U32Le(m_height).Zeros(16);
    });
}

void CAviWriter::BuildVideoStream(CByteWriter& out) const {
    constexpr int kInfoHeaderBytes = 40, kPlanes = 1, kBitCount = 16;
    WriteStreamHeader(out, {.type = FourCc("vids"),
                            .handler = kCodec,
                            .rate = m_fps,
                            .length = m_written.videoPosition,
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
                            .length = m_written.soundBytes,
                            .bufferSize = static_cast<std::uint32_t>(m_soundFormat.byteRate),
                            .sampleSize = 1});
    WriteChunk(out, "strf", [&] { m_soundFormat.Write(out); });
}
