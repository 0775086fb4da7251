#include "recorder/engine/capture/PictureScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace {

// Each pixel of the picture averages the pixels of the area that it covers, so thin lines and small
// text fade rather than vanish, and nothing rings around an edge.
constexpr int kFilter = SWS_AREA;

void KeepMemory(void*, std::uint8_t*) {}

/// A plane of ours, which the frame refers to and never frees.
AVFrame* PlaneFrame(Bytes& plane, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = AV_PIX_FMT_GRAY8;
    frame->width = width;
    frame->height = height;
    frame->buf[0] = av_buffer_create(plane.data(), plane.size(), KeepMemory, nullptr, 0);
    frame->data[0] = plane.data();
    frame->linesize[0] = width;
    if (frame->buf[0]) return frame;
    av_frame_free(&frame);
    return nullptr;
}

}  // namespace

void CPictureScaler::FreeFrame::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

void CPictureScaler::FreeContext::operator()(SwsContext* context) const {
    sws_freeContext(context);
}

CPictureScaler::CPictureScaler() = default;
CPictureScaler::~CPictureScaler() = default;

bool CPictureScaler::Setup(const PictureScale& scale, int depth) {
    m_scale = scale;
    m_area = FrameView::Allocate(m_areaBits, scale.areaWidth, scale.areaHeight, depth);
    m_scaled = FrameView::Allocate(m_scaledBits, scale.width, scale.height, depth);
    for (std::size_t i = 0; i < m_areaPlanes.size(); ++i) {
        m_areaPlanes[i].assign(static_cast<std::size_t>(scale.areaWidth) * scale.areaHeight, 0);
        m_scaledPlanes[i].assign(static_cast<std::size_t>(scale.width) * scale.height, 0);
        m_areaFrames[i].reset(PlaneFrame(m_areaPlanes[i], scale.areaWidth, scale.areaHeight));
        m_scaledFrames[i].reset(PlaneFrame(m_scaledPlanes[i], scale.width, scale.height));
        if (!m_areaFrames[i] || !m_scaledFrames[i]) return false;
    }
    m_context.reset(sws_getContext(scale.areaWidth, scale.areaHeight, AV_PIX_FMT_GRAY8, scale.width,
                                   scale.height, AV_PIX_FMT_GRAY8, kFilter, nullptr, nullptr, nullptr));
    return m_context != nullptr;
}

void CPictureScaler::Update(const Rect& inArea) {
    const auto width = static_cast<std::size_t>(m_scale.areaWidth);
    const int count = inArea.Width();
    for (int y = inArea.top; y < inArea.bottom; ++y) {
        const std::size_t start = y * width + inArea.left;
        std::uint8_t* const blue = m_areaPlanes[0].data() + start;
        std::uint8_t* const green = m_areaPlanes[1].data() + start;
        std::uint8_t* const red = m_areaPlanes[2].data() + start;
        if (m_area.depth == 32) {
            // Plain loops over plain pointers, which the compiler turns into vector code.
            const std::uint8_t* const pixels = m_area.At(inArea.left, y);
            for (int x = 0; x < count; ++x) {
                blue[x] = pixels[4 * x];
                green[x] = pixels[4 * x + 1];
                red[x] = pixels[4 * x + 2];
            }
            continue;
        }
        for (int x = 0; x < count; ++x) {
            const std::uint32_t rgb = m_area.Rgb(inArea.left + x, y);
            blue[x] = static_cast<std::uint8_t>(rgb);
            green[x] = static_cast<std::uint8_t>(rgb >> 8);
            red[x] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}

// The averaging reaches half a picture pixel's width into the area on either side of it, and the
// library's filters a pixel or two beyond; a margin of twice that keeps every pixel that may change.
Rect CPictureScaler::Reach(const Rect& inArea) const {
    if (inArea.IsEmpty()) return {};
    const auto reach = [](int first, int end, int areaLength, int length) {
        const int margin = (areaLength + length - 1) / length + 2;
        const auto picture = [&](int at, bool up) {
            const double exact = static_cast<double>(at) * length / areaLength;
            return static_cast<int>(up ? std::ceil(exact) : std::floor(exact));
        };
        return std::pair(std::max(picture(first - margin, false), 0),
                         std::min(picture(end + margin, true), length));
    };
    const auto [left, right] = reach(inArea.left, inArea.right, m_scale.areaWidth, m_scale.width);
    const auto [top, bottom] = reach(inArea.top, inArea.bottom, m_scale.areaHeight, m_scale.height);
    return {left, top, right, bottom};
}

// The library scales any band of the picture from the whole area, and computes it as it would within
// the whole picture. It reads only the rows of the area that the band needs.
bool CPictureScaler::ScaleRows(int top, int bottom) {
    for (std::size_t i = 0; i < m_areaFrames.size(); ++i) {
        if (sws_frame_start(m_context.get(), m_scaledFrames[i].get(), m_areaFrames[i].get()) < 0)
            return false;
        const bool scaled = sws_send_slice(m_context.get(), 0, m_scale.areaHeight) >= 0 &&
                            sws_receive_slice(m_context.get(), top, bottom - top) >= 0;
        sws_frame_end(m_context.get());
        if (!scaled) return false;
    }
    return true;
}

FrameView CPictureScaler::Scaled(const Rect& inPicture) {
    Pack(inPicture);
    return m_scaled.Part(inPicture);
}

void CPictureScaler::Pack(const Rect& inPicture) {
    const auto width = static_cast<std::size_t>(m_scale.width);
    const int count = inPicture.Width();
    for (int y = inPicture.top; y < inPicture.bottom; ++y) {
        const std::size_t start = y * width + inPicture.left;
        const std::uint8_t* const blue = m_scaledPlanes[0].data() + start;
        const std::uint8_t* const green = m_scaledPlanes[1].data() + start;
        const std::uint8_t* const red = m_scaledPlanes[2].data() + start;
        if (m_scaled.depth == 32) {
            std::uint8_t* const pixels = m_scaled.At(inPicture.left, y);
            for (int x = 0; x < count; ++x) {
                const std::uint32_t pixel = std::uint32_t{red[x]} << 16 | green[x] << 8 | blue[x];
                std::memcpy(pixels + 4 * x, &pixel, sizeof pixel);
            }
            continue;
        }
        for (int x = 0; x < count; ++x)
            m_scaled.SetRgb(inPicture.left + x, y, std::uint32_t{red[x]} << 16 | green[x] << 8 | blue[x]);
    }
}
