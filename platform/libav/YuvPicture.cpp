/*
 * Keeps a YUV 4:2:0 frame in step with an RGB screen by converting it in bands of up to 16 rows.
 * Create sets up one converter for a single band and allocates the frame; Update then picks the
 * bands that a changed rectangle touches and has ConvertBand scale each in place.
 */
#include "platform/libav/YuvPicture.h"

#include <array>

namespace {

constexpr int kBandRows = 16;

AVPixelFormat PixelFormatOf(int depth) {
    switch (depth) {
    case 16:
        return AV_PIX_FMT_RGB555LE;
    case 24:
        return AV_PIX_FMT_BGR24;
    default:
        return AV_PIX_FMT_BGRA;
    }
}

}  // namespace

bool CYuvPicture::Create(int width, int height, int depth) {
    // A picture lower than 16 rows becomes a single band of its own height.
    m_bandRows = std::min(kBandRows, height);
    // Averaging looks at no row outside the band, so bands leave no seams.
    m_converter.reset(sws_getContext(width, m_bandRows, PixelFormatOf(depth), width, m_bandRows,
                                     AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr));
    m_frame.reset(av_frame_alloc());
    if (!m_converter || !m_frame) return false;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    return av_frame_get_buffer(m_frame.get(), 0) == 0;
}

bool CYuvPicture::Update(const FrameView& picture, std::span<const Rect> changed) {
    // The encoder may still hold a reference to the frame. A copy made here keeps the old pixels,
    // which the bands that are skipped rely on.
    if (!changed.empty() && av_frame_make_writable(m_frame.get()) < 0) return false;
    for (int row = 0; row < m_frame->height; row += m_bandRows) {
        // The last band overlaps the one before, so that one converter serves all.
        const int top = std::min(row, m_frame->height - m_bandRows);
        // The bottom is exclusive: a box that ends at row 16 does not touch the band that starts
        // there.
        const auto touches = [&](const Rect& box) { return box.top < top + m_bandRows && box.bottom > top; };
        if ((!m_filled || std::ranges::any_of(changed, touches)) && !ConvertBand(picture, top)) return false;
    }
    m_filled = true;
    return true;
}

bool CYuvPicture::ConvertBand(const FrameView& picture, int top) {
    const std::array<const std::uint8_t*, 4> source = {picture.Row(top)};
    const std::array<int, 4> sourceStride = {static_cast<int>(picture.stride)};
    const auto rowOf = [&](int plane, int y) { return m_frame->data[plane] + y * m_frame->linesize[plane]; };
    // Chroma planes have half the rows. Since the height and the band are even, so is `top`: with
    // 1366 rows the last band starts at 1350, and its chroma at 675.
    const std::array<std::uint8_t*, 4> planes = {rowOf(0, top), rowOf(1, top / 2), rowOf(2, top / 2)};
    return sws_scale(m_converter.get(), source.data(), sourceStride.data(), 0, m_bandRows, planes.data(),
                     m_frame->linesize) == m_bandRows;
}
