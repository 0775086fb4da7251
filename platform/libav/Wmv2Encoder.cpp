/*
 * Codes screen pictures as WMV2, with a quantiser chosen for each picture. Update takes changes
 * into a YUV picture and notes that there were some, IsDue tells whether coding is needed, and
 * Encode codes the picture, charges its size to the rate control and resets what IsDue looks at.
 * Open has to succeed before any picture comes in.
 */
#include "platform/libav/Wmv2Encoder.h"

using namespace std::chrono_literals;

namespace {

constexpr CRateControl::Quantisers kVideoQuantisers = {.finest = 3, .coarsest = 31};
constexpr CRateControl::Quantisers kScreenQuantisers = {.finest = 2, .coarsest = 4};
// A still screen is repeated this often, which moves players on and refines what was coded coarsely.
constexpr WmTime kRepeatInterval = 1s;
// The library's limit. Key frames are placed by time, well before it.
constexpr int kLongestGroup = 600;

// Clearing the lowest bit turns 1367 into 1366. In 4:2:0 each chroma sample covers two columns and
// two rows, so an odd edge would have no whole sample.
constexpr int RoundDownToEven(int value) {
    return value & ~1;
}

}  // namespace

std::optional<WmStreamConfig> CWmv2Encoder::Open(const WmStreamConfig& request) {
    WmVideoFormat format = *request.Video();
    AVCodecContext* codec = m_encoder.Create(AV_CODEC_ID_WMV2);
    if (!codec) return std::nullopt;
    codec->width = format.width = RoundDownToEven(format.width);
    codec->height = format.height = RoundDownToEven(format.height);
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // Dividing two durations gives a whole number: 200 ms per frame makes the time base 1/5.
    codec->time_base = {1, static_cast<int>(1s / format.avgTimePerFrame)};
    codec->bit_rate = request.bitRate;
    codec->gop_size = kLongestGroup;
    // Makes the codec obey the quality set on each frame, which is how the choice of m_rateControl
    // reaches it.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    if (!m_encoder.Open() || !m_picture.Create(format.width, format.height, format.bitCount))
        return std::nullopt;

    const bool forText = format.fourCc == WmVideoFormat::kScreenCodec;
    m_rateControl = {request.bitRate, request.bufferWindow, forText ? kScreenQuantisers : kVideoQuantisers};
    m_streamNumber = request.number;
    // Early enough that a picture which comes late is still inside the spacing.
    m_keyFrameInterval = request.maxKeyFrameSpacing - 2 * format.avgTimePerFrame;

    format.fourCc = FourCc("WMV2");
    format.codecData = CodecDataOf(*codec);
    WmStreamConfig stream = request;
    stream.format = std::move(format);
    return stream;
}

bool CWmv2Encoder::Update(const FrameView& picture, std::span<const Rect> changed) {
    // Changes add up over several updates until Encode has coded them.
    m_changed |= !changed.empty();
    return m_picture.Update(picture, changed);
}

bool CWmv2Encoder::IsDue(WmTime time) const {
    return m_changed || !m_lastTime || time - *m_lastTime >= kRepeatInterval || IsKeyFrameDue(time);
}

bool CWmv2Encoder::IsKeyFrameDue(WmTime time) const {
    return !m_lastKeyTime || time - *m_lastKeyTime >= m_keyFrameInterval;
}

std::optional<WmSample> CWmv2Encoder::Encode(WmTime time) {
    AVFrame& frame = m_picture.Frame();
    // Counts pictures rather than telling time, so it rises by one however unevenly they come. The
    // real time travels in the sample.
    frame.pts = m_picturesCoded++;
    frame.pict_type = IsKeyFrameDue(time) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame.quality = m_rateControl.QuantiserAt(time) * FF_QP2LAMBDA;
    const AVPacket* packet = m_encoder.Encode(frame);
    if (!packet) return std::nullopt;

    const WmSample sample = {m_streamNumber, time, (packet->flags & AV_PKT_FLAG_KEY) != 0, DataOf(*packet)};
    m_rateControl.Spend(time, sample.data.size());
    // Reached only after success, so a picture that failed to code stays due.
    m_changed = false;
    m_lastTime = time;
    // Goes by what the codec produced, not by what was asked for, so a key frame of its own
    // choosing also restarts the interval.
    if (sample.cleanPoint) m_lastKeyTime = time;
    return sample;
}
