/*
 * Writes the "moov" box, which describes the tracks of an MP4 file, from what video_audio_info_t
 * has gathered. Each CMp4Box object stands for one box: what is written while it lives becomes its
 * contents, so the order of declarations gives the nesting and the end of a scope ends its boxes.
 * Durations are in milliseconds, to match kTimescale.
 */
#include "recorder/engine/output/mp4/MoovBox.h"

#include "recorder/engine/output/mp4/Mp4Box.h"
#include "recorder/engine/output/mp4/SampleTable.h"

namespace {

constexpr int kTimescale = 1000;
constexpr int kVideoTrack = 1;
constexpr int kAudioTrack = 2;
constexpr int kOne = 0x10000;  // In 16.16 fixed point.
constexpr int kFullVolume = 0x100;
// The 66 years have 17 leap days: 24,107 days of 86,400 seconds.
constexpr std::uint32_t kYear1970 = 2'082'844'800;  // In seconds since 1904.

void write_unity_matrix(CByteWriter& out) {
    // The last entry is 1.0 as well, but in 2.30 fixed point.
    for (const int entry : {kOne, 0, 0, 0, kOne, 0, 0, 0, 0x40000000}) out.U32Be(entry);
}

void write_mvhd_box(std::uint64_t durationMs, int lastTrack, CByteWriter& out) {
    const CMp4Box mvhd(out, "mvhd", kNoFlags);
    out.Zeros(8).U32Be(kTimescale).U32Be(durationMs).U32Be(kOne).U16Be(kFullVolume).Zeros(10);
    write_unity_matrix(out);
    // The next free track number: 3 with both tracks or with sound alone, 2 with video alone.
    out.Zeros(24).U32Be(lastTrack + 1);
}

void write_tkhd_box(const video_audio_info_t& info, int track, std::uint64_t durationMs, CByteWriter& out) {
    constexpr int kEnabledInMovieAndPreview = 7;
    const CMp4Box tkhd(out, "tkhd", kEnabledInMovieAndPreview);
    out.Zeros(8).U32Be(track).Zeros(4).U32Be(durationMs).Zeros(12);
    out.U16Be(track == kAudioTrack ? kFullVolume : 0).Zeros(2);
    write_unity_matrix(out);
    // Sizes are in 16.16 fixed point, so whole pixels go in the upper half and 0 in the lower.
    out.U16Be(info.width).U16Be(0).U16Be(info.height).U16Be(0);
}

void write_edts_box(std::uint64_t durationMs, CByteWriter& out) {
    const CMp4Box edts(out, "edts");
    const CMp4Box elst(out, "elst", kNoFlags);
    // One edit, which plays the whole track from media time 0 at normal speed.
    out.U32Be(1).U32Be(durationMs).U32Be(0).U32Be(kOne);
}

void write_mdhd_box(std::uint32_t created, std::uint64_t durationMs, CByteWriter& out) {
    // Three letters of 5 bits each, counted from a = 1: e, n and g are 5, 14 and 7, and 5 * 1024 +
    // 14 * 32 + 7 = 0x15C7.
    constexpr int kEnglish = 0x15C7;
    const CMp4Box mdhd(out, "mdhd", kNoFlags);
    out.U32Be(created).U32Be(kYear1970).U32Be(kTimescale).U32Be(durationMs).U16Be(kEnglish).Zeros(2);
}

void write_hdlr_box(std::string_view type, std::string_view maker, std::string_view name, CByteWriter& out) {
    const CMp4Box hdlr(out, "hdlr", kNoFlags);
    // `maker` is padded to fill 12 bytes, and an empty name still leaves its closing zero.
    out.Zeros(4).Text(type).FixedText(maker, 12).Text(name).U8(0);
}

void write_vmhd_box(CByteWriter& out) {
    const CMp4Box vmhd(out, "vmhd", 1);
    out.Zeros(8);
}

void write_smhd_box(CByteWriter& out) {
    const CMp4Box smhd(out, "smhd", kNoFlags);
    out.Zeros(4);
}

void write_dinf_box(CByteWriter& out) {
    constexpr int kDataInThisFile = 1;
    const CMp4Box dinf(out, "dinf");
    const CMp4Box dref(out, "dref", kNoFlags);
    // The entry count belongs to "dref" and has to be written before the "url " box begins, hence
    // its place in the argument. With this flag the box needs no location.
    const CMp4Box url(out.U32Be(1), "url ", kDataInThisFile);
}

void write_video_trak_box(const video_audio_info_t& info, CByteWriter& out) {
    const CMp4Box trak(out, "trak");
    write_tkhd_box(info, kVideoTrack, info.video_ms, out);
    const CMp4Box mdia(out, "mdia");
    write_mdhd_box(0, info.video_ms, out);
    write_hdlr_box("vide", "", "", out);
    const CMp4Box minf(out, "minf");
    write_vmhd_box(out);
    write_dinf_box(out);
    write_video_stbl_box(info, out);
}

void write_audio_trak_box(const video_audio_info_t& info, CByteWriter& out) {
    const CMp4Box trak(out, "trak");
    write_tkhd_box(info, kAudioTrack, info.audio_ms, out);
    write_edts_box(info.audio_ms, out);
    const CMp4Box mdia(out, "mdia");
    write_mdhd_box(kYear1970, info.audio_ms, out);
    write_hdlr_box("soun", "", "SoundHandler", out);
    const CMp4Box minf(out, "minf");
    write_smhd_box(out);
    write_dinf_box(out);
    write_audio_stbl_box(info, out);
}

void write_udta_box(CByteWriter& out) {
    constexpr int kUtf8 = 1;
    const CMp4Box udta(out, "udta");
    const CMp4Box meta(out, "meta", kNoFlags);
    write_hdlr_box("mdir", "appl", "", out);
    const CMp4Box ilst(out, "ilst");
    // The escape ends at the t, which is no hex digit, so the name has the four bytes that a box
    // needs.
    const CMp4Box tool(out, "\xA9too");
    const CMp4Box data(out, "data", kUtf8);
    out.Zeros(4).Text("Lavf54.6.101");
}

}  // namespace

void write_moov_box(const video_audio_info_t& info, Bytes& moov) {
    // A video track needs at least one key frame. Track numbers are fixed, so sound alone is still
    // track 2.
    const bool video = !info.sample_number_stss_Info.empty();
    const bool audio = !info.entry_size_stsz_audio.empty();
    const int lastTrack = std::max(video ? kVideoTrack : 0, audio ? kAudioTrack : 0);

    CByteWriter out(moov);
    const CMp4Box box(out, "moov");
    write_mvhd_box(std::max(info.video_ms, info.audio_ms), lastTrack, out);
    if (video) write_video_trak_box(info, out);
    if (audio) write_audio_trak_box(info, out);
    write_udta_box(out);
}

// An upper bound that can be had before the box is built. With 300 video and 400 sound samples it
// is 2048 + 701 * 32 = 24,480 bytes, plus the two parameter sets. It holds only while no table
// gains more than one entry for each sample, so a further table has to be added to kSampleBytes.
std::uint64_t moov_size_bound(const video_audio_info_t& info) {
    constexpr std::uint64_t kFixedBoxBytes = 2048;
    // One entry each in stsz, stts, stss, stsc and stco.
    constexpr std::uint64_t kSampleBytes = 4 + 8 + 4 + 12 + 4;
    const std::size_t samples = info.entry_size_stsz_video.size() + info.entry_size_stsz_audio.size() + 1;
    return kFixedBoxBytes + info.spsbuf.size() + info.ppsbuf.size() + samples * kSampleBytes;
}
