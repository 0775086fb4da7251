#include "recorder/engine/codec/H264Encoder.h"

#include <cstdint>
// x264.h needs the fixed-width integers before it.
#include <x264.h>

#include <algorithm>
#include <utility>

#include "shared/Arithmetic.h"
#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

constexpr int kLeastBitRate = 50;
constexpr int kMostBitRate = 512;
constexpr int kMostSecondsBetweenKeys = 10;

// A low ceiling keeps text legible whatever that does to the bit rate.
constexpr int kFinestQuantiser = 10;
constexpr int kCoarsestQuantiser = 20;
constexpr int kCoarseningStep = 6;
constexpr int kQuantiserLimit = 51;

constexpr int kLongestScroll = 48;
constexpr int kMacroblockSize = 16;
constexpr int kMatrixBt601 = 6;
constexpr std::size_t kNalLengthBytes = 4;
constexpr std::uint32_t kStartCode = 1;

constexpr std::uint8_t kVideoTag = 9;
constexpr std::size_t kTagHeaderBytes = 11;
constexpr std::uint8_t kAvcKeyFrame = 0x17;
constexpr std::uint8_t kAvcInterFrame = 0x27;
// The packet type and the composition time.
constexpr std::uint32_t kSequenceHeaderPacket = 0x00'000000;
// A picture, shown at its own time: without B-frames there is nothing to put it off for.
constexpr std::uint32_t kPicturePacket = 0x01'000000;
// Version, profile, compatibility, level, the size of a NAL length less one, and the count of SPS.
constexpr std::uint8_t kConfigurationHead[] = {1, 0x42, 0xC0, 0x15, 0x03, 0x01};

void AppendTag(std::uint32_t timeMs, bool key, std::uint32_t packet, ByteView data, Bytes& out) {
    const std::size_t size = AvcFlvTag::kHeadBytes + data.size();
    CByteWriter tag(out);
    tag.U8(kVideoTag).U24Be(size - kTagHeaderBytes).U24Be(timeMs).U8(timeMs >> 24).U24Be(0);
    tag.U8(key ? kAvcKeyFrame : kAvcInterFrame).U32Be(packet).Append(data).U32Be(size);
}

int MacroblocksIn(int pixels) {
    return (pixels + kMacroblockSize - 1) / kMacroblockSize;
}

Bytes NalUnit(const x264_nal_t& nal) {
    return {nal.p_payload + kNalLengthBytes, nal.p_payload + nal.i_payload};
}

/// The least work for each picture, and no picture held back.
x264_param_t FastParameters() {
    x264_param_t param;
    x264_param_default_preset(&param, "ultrafast", "zerolatency");
    // More threads would either delay pictures or cut them into slices, and they cost CPU time.
    param.i_threads = 1;
    param.b_sliced_threads = 0;
    param.b_cabac = 0;
    param.b_annexb = 0;
    param.i_log_level = X264_LOG_NONE;
    return param;
}

void SuitToWholeScreens(x264_param_t& param) {
    // Only a wide search follows scrolling text, which then takes a fifth of the bytes and no more time.
    param.analyse.i_me_method = X264_ME_UMH;
    param.analyse.i_me_range = kLongestScroll;
    param.analyse.b_mb_info = 1;
    // Untold, players take large pictures for BT.709 and shift the colours.
    param.vui.i_colmatrix = kMatrixBt601;
}

}  // namespace

void CH264Encoder::Closer::operator()(x264_t* encoder) const {
    x264_encoder_close(encoder);
}

void CH264Encoder::SetBitRateForSize(int width, int height, int k) {
    const double scale = (width + height) / 560.0;
    m_bitRate = static_cast<int>(std::clamp<double>(scale * scale * k, kLeastBitRate, kMostBitRate));
}

void CH264Encoder::SetBitRateForSize(int width, int height) {
    SetBitRateForSize(width, height, (width + height) * 150 / 1120);
}

bool CH264Encoder::Open(int width, int height, int fps) {
    m_width = width & ~1;
    m_height = height & ~1;
    m_fps = fps;
    m_coarseness = 0;
    if (!Start()) return false;
    if (m_mode == Mode::FlvTags) m_converted = CI420Picture(m_width, m_height);
    return true;
}

bool CH264Encoder::Coarsen() {
    if (kCoarsestQuantiser + m_coarseness + kCoarseningStep > kQuantiserLimit) return false;
    m_coarseness += kCoarseningStep;
    return Start();
}

bool CH264Encoder::Start() {
    Close();
    // x264 leaks what it had set up when it refuses a size.
    if (m_width <= 0 || m_height <= 0) return false;

    x264_param_t param = FastParameters();
    param.i_width = m_width;
    param.i_height = m_height;
    param.i_fps_num = m_fps;
    param.i_fps_den = 1;
    param.i_keyint_max = kMostSecondsBetweenKeys * m_fps;
    param.i_keyint_min = m_fps;
    param.rc.i_rc_method = X264_RC_ABR;
    param.rc.i_bitrate = m_bitRate;
    param.rc.i_qp_min = kFinestQuantiser + m_coarseness;
    param.rc.i_qp_max = kCoarsestQuantiser + m_coarseness;
    param.b_repeat_headers = m_mode == Mode::AnnexB;
    if (m_mode == Mode::FlvTags) SuitToWholeScreens(param);
    m_encoder.reset(x264_encoder_open(&param));

    x264_nal_t* nals = nullptr;
    int count = 0;
    if (!m_encoder || x264_encoder_headers(m_encoder.get(), &nals, &count) < 0) {
        Close();
        return false;
    }
    m_sps = NalUnit(nals[0]);
    m_pps = NalUnit(nals[1]);
    return true;
}

/// The picture's NAL units, each behind its length, until the next call; nothing when x264 fails.
ByteView CH264Encoder::H264EncodeProc(const CI420Picture& picture) {
    x264_picture_t in;
    x264_picture_init(&in);
    in.i_type = std::exchange(m_keyRequest, false) ? X264_TYPE_IDR : X264_TYPE_AUTO;
    in.i_pts = m_pictures++;
    in.prop.mb_info = m_macroblocks.data();
    in.img.i_csp = m_mode == Mode::AnnexB ? X264_CSP_I420 | X264_CSP_VFLIP : X264_CSP_I420;
    in.img.i_plane = 3;
    for (const auto plane : {CI420Picture::Y, CI420Picture::U, CI420Picture::V}) {
        // x264 only reads its input.
        in.img.plane[plane] = const_cast<std::uint8_t*>(picture.Row(plane, 0));
        in.img.i_stride[plane] = picture.Width(plane);
    }

    x264_picture_t coded;
    x264_nal_t* nals = nullptr;
    int count = 0;
    const int size = x264_encoder_encode(m_encoder.get(), &nals, &count, &in, &coded);
    m_wasKey = size > 0 && coded.i_type == X264_TYPE_IDR;
    return size > 0 ? ByteView(nals[0].p_payload, size) : ByteView();
}

void CH264Encoder::TakeIn(const FrameView& picture, const Rect& dirty) {
    if (dirty.IsEmpty()) return;
    const Rect even{dirty.left & ~1, dirty.top & ~1, RoundUp(dirty.right, 2), RoundUp(dirty.bottom, 2)};
    const Rect box = even.Intersected({0, 0, m_width, m_height});
    m_converted.ConvertFrom(picture, box);
    for (int row = box.top / kMacroblockSize; row < MacroblocksIn(box.bottom); ++row) {
        const auto flags = m_macroblocks.begin() + row * MacroblocksIn(m_width);
        std::fill(flags + box.left / kMacroblockSize, flags + MacroblocksIn(box.right), 0);
    }
}

bool CH264Encoder::EncodeFrame(const FrameView& picture, std::span<const Rect> dirty, std::uint32_t timeMs,
                               Bytes& out) {
    if (!m_encoder) return false;
    m_macroblocks.assign(MacroblocksIn(m_width) * MacroblocksIn(m_height), X264_MBINFO_CONSTANT);
    for (const Rect& box : dirty) TakeIn(picture, box);
    const ByteView units = H264EncodeProc(m_converted);
    if (units.empty()) return false;
    AppendTag(timeMs, m_wasKey, kPicturePacket, units, out);
    return true;
}

bool CH264Encoder::EncodeFrame(const CI420Picture& picture, Bytes& out) {
    if (!m_encoder) return false;
    // x264's own Annex B form shortens some start codes to three bytes.
    const ByteView units = H264EncodeProc(picture);
    for (CByteReader in(units); in.Remaining() > 0;)
        CByteWriter(out).U32Be(kStartCode).Append(in.Take(in.U32Be()));
    return !units.empty();
}

void CH264Encoder::WriteSequenceHeader(std::uint32_t timeMs, Bytes& out) const {
    Bytes configuration(std::begin(kConfigurationHead), std::end(kConfigurationHead));
    BuildAvcHeader(configuration);
    AppendTag(timeMs, true, kSequenceHeaderPacket, configuration, out);
}

void CH264Encoder::BuildAvcHeader(Bytes& out) const {
    constexpr int kPpsCount = 1;
    CByteWriter(out).U16Be(m_sps.size()).Append(m_sps).U8(kPpsCount).U16Be(m_pps.size()).Append(m_pps);
}
