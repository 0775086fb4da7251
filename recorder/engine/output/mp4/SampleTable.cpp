#include "recorder/engine/output/mp4/SampleTable.h"

#include <array>

#include "recorder/engine/output/mp4/Mp4Box.h"
#include "shared/Rescale.h"

namespace {

using Table = video_audio_info_t::Table;

constexpr int kDataReference = 1;
constexpr int kSampleDescription = 1;

void write_entries(const Table& table, CByteWriter& out) {
    out.U32Be(table.size());
    for (const std::uint32_t entry : table) out.U32Be(entry);
}

void write_table_box(std::string_view type, const Table& table, CByteWriter& out) {
    const CMp4Box box(out, type, kNoFlags);
    write_entries(table, out);
}

void write_stsz_box(const Table& sizes, CByteWriter& out) {
    constexpr int kSizesDiffer = 0;
    const CMp4Box stsz(out, "stsz", kNoFlags);
    write_entries(sizes, out.U32Be(kSizesDiffer));
}

void write_stsc_box(std::size_t chunks, CByteWriter& out) {
    constexpr int kSamplesPerChunk = 1;
    const CMp4Box stsc(out, "stsc", kNoFlags);
    out.U32Be(chunks);
    for (std::size_t chunk = 1; chunk <= chunks; ++chunk)
        out.U32Be(chunk).U32Be(kSamplesPerChunk).U32Be(kSampleDescription);
}

void write_avcc_box(const video_audio_info_t& info, CByteWriter& out) {
    constexpr int kVersion = 1;
    constexpr int kFourByteLengths = 0xFF;
    constexpr int kOneSps = 0xE1;
    constexpr int kOnePps = 1;
    const CMp4Box avcc(out, "avcC");
    out.U8(kVersion);
    // Profile, compatibility and level follow the header byte of the NAL unit.
    for (std::size_t i = 1; i <= 3; ++i) out.U8(i < info.spsbuf.size() ? info.spsbuf[i] : 0);
    out.U8(kFourByteLengths);
    out.U8(kOneSps).U16Be(info.spsbuf.size()).Append(info.spsbuf);
    out.U8(kOnePps).U16Be(info.ppsbuf.size()).Append(info.ppsbuf);
}

void write_video_stsd_box(const video_audio_info_t& info, CByteWriter& out) {
    constexpr int k72Dpi = 72 << 16;
    constexpr int kFramesPerSample = 1;
    constexpr int kColourDepth = 24;
    constexpr int kNoColourTable = 0xFFFF;
    const CMp4Box stsd(out, "stsd", kNoFlags);
    const CMp4Box avc1(out.U32Be(1), "avc1");
    out.Zeros(6).U16Be(kDataReference).Zeros(16);
    out.U16Be(info.width).U16Be(info.height).U32Be(k72Dpi).U32Be(k72Dpi).Zeros(4);
    out.U16Be(kFramesPerSample).Zeros(32).U16Be(kColourDepth).U16Be(kNoColourTable);
    write_avcc_box(info, out);
}

void write_video_stts_box(const Table& deltas, CByteWriter& out) {
    const CMp4Box stts(out, "stts", kNoFlags);
    out.U32Be(deltas.size());
    for (const std::uint32_t delta : deltas) out.U32Be(1).U32Be(delta);
}

int sampling_frequency_index(int rate) {
    constexpr int kFirstIndex = 3;
    constexpr std::array kRates = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    const auto* found = std::ranges::find(kRates, rate);
    return found == kRates.end() ? 0 : kFirstIndex + static_cast<int>(found - kRates.begin());
}

/// The length stands in its four-byte form.
CByteWriter& begin_descriptor(int tag, int length, CByteWriter& out) {
    return out.U8(tag).U24Be(0x808080).U8(length);
}

void write_esds_box(const video_audio_info_t& info, CByteWriter& out) {
    enum Tag { kElementaryStream = 3, kDecoderConfig, kDecoderSpecific, kSyncLayer };
    constexpr int kStreamId = 1;
    constexpr int kMpeg4Audio = 0x40;
    constexpr int kAudioStream = 0x15;
    constexpr int kBitRate = 32000;
    constexpr int kAacLc = 2;
    constexpr int kMp4SyncLayer = 2;
    const CMp4Box esds(out, "esds", kNoFlags);
    begin_descriptor(kElementaryStream, 34, out).U16Be(kStreamId).U8(kNoFlags);
    begin_descriptor(kDecoderConfig, 17, out).U8(kMpeg4Audio).U8(kAudioStream);
    out.U24Be(0).U32Be(kBitRate).U32Be(kBitRate);
    begin_descriptor(kDecoderSpecific, 2, out);
    out.U16Be(kAacLc << 11 | sampling_frequency_index(info.sample_rate) << 7 | info.channels << 3);
    begin_descriptor(kSyncLayer, 1, out).U8(kMp4SyncLayer);
}

void write_audio_stsd_box(const video_audio_info_t& info, CByteWriter& out) {
    constexpr int kBitsPerSample = 16;
    const CMp4Box stsd(out, "stsd", kNoFlags);
    const CMp4Box mp4a(out.U32Be(1), "mp4a");
    out.Zeros(6).U16Be(kDataReference).Zeros(8);
    out.U16Be(info.channels).U16Be(kBitsPerSample).Zeros(4).U16Be(info.sample_rate).U16Be(0);
    write_esds_box(info, out);
}

/// Spreads the total time evenly over the frames; each run of equal durations is one entry.
void write_audio_stts_box(std::int64_t totalMs, std::int64_t frames, CByteWriter& out) {
    const auto duration = [&](std::int64_t frame) {
        return Rescale(frame + 1, totalMs, frames, Rounding::Nearest) -
               Rescale(frame, totalMs, frames, Rounding::Nearest);
    };
    const CMp4Box stts(out, "stts", kNoFlags);
    const std::size_t countAt = out.Size();
    out.U32Be(0);
    std::uint32_t runs = 0;
    for (std::int64_t first = 0, end = 0; first < frames; first = end, ++runs) {
        const std::int64_t delta = duration(first);
        while (end < frames && duration(end) == delta) ++end;
        out.U32Be(end - first).U32Be(delta);
    }
    out.PatchU32Be(countAt, runs);
}

}  // namespace

void write_video_stbl_box(const video_audio_info_t& info, CByteWriter& out) {
    const CMp4Box stbl(out, "stbl");
    write_stsz_box(info.entry_size_stsz_video, out);
    write_video_stsd_box(info, out);
    write_video_stts_box(info.sample_delta_stts_video, out);
    write_table_box("stss", info.sample_number_stss_Info, out);
    write_stsc_box(info.entry_size_stsz_video.size(), out);
    write_table_box("stco", info.chunk_offset_stco_video, out);
}

void write_audio_stbl_box(const video_audio_info_t& info, CByteWriter& out) {
    const CMp4Box stbl(out, "stbl");
    write_audio_stsd_box(info, out);
    write_audio_stts_box(static_cast<std::int64_t>(info.audio_ms), std::ssize(info.entry_size_stsz_audio),
                         out);
    write_stsc_box(info.entry_size_stsz_audio.size(), out);
    write_stsz_box(info.entry_size_stsz_audio, out);
    write_table_box("stco", info.chunk_offset_stco_audio, out);
}
