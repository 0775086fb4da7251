#include "recorder/engine/codec/VideoRegion.h"

#include "shared/Arithmetic.h"

namespace {

constexpr int kSide = kzs2::kBlockSize;
constexpr int kNominalFps = 15;
/// How far the picture is filled in beside the video, where prediction and filters reach.
constexpr int kMargin = 4;

}  // namespace

CVideoRegion::CVideoRegion(int width, int height)
    : m_width(RoundUp(width, kzs2::kMacroblockSize)), m_height(RoundUp(height, kzs2::kMacroblockSize)) {}

bool CVideoRegion::OpenVideoEncoder() {
    if (m_h264.IsOpen()) return true;
    if (m_yuv.Width() == 0) m_yuv = CI420Picture(m_width, m_height);
    m_h264.SetBitRateForSize(m_width, m_height);
    return m_h264.Open(m_width, m_height, kNominalFps);
}

void CVideoRegion::ClearYuvBuffer() {
    m_yuv.FillGrey();
    m_nVideoMbs = 0;
    m_h264.RequestKeyFrame();
    if (m_h264.IsCoarse()) m_h264.Close();
}

void CVideoRegion::PutYuvMacroblock(const Mcu& mcu, Point corner, bool aboveIsVideo) {
    PutColumns<kzs2::kMacroblockSize, kSide>(mcu, corner);
    if (!aboveIsVideo && corner.y > kMargin) RepeatTopRowUpwards(corner);
    ++m_nVideoMbs;
}

void CVideoRegion::PutYuvBlock(const Mcu& mcu, Point corner) {
    PutColumns<kMargin, kMargin>(mcu, corner);
}

template <int kLumaColumns, int kChromaColumns>
void CVideoRegion::PutColumns(const Mcu& mcu, Point corner) {
    for (int row = 0; row < kzs2::kMacroblockSize; ++row) {
        std::uint8_t* to = m_yuv.Row(CI420Picture::Y, corner.y + kzs2::kMacroblockSize - 1 - row) + corner.x;
        for (int x = 0; x < kLumaColumns; x += kSide)
            std::memcpy(to + x, &mcu[row / kSide * 2 + x / kSide][row % kSide * kSide],
                        std::min(kLumaColumns, kSide));
    }
    for (int row = 0; row < kSide; ++row) {
        const int y = corner.y / 2 + kSide - 1 - row;
        std::memcpy(m_yuv.Row(CI420Picture::U, y) + corner.x / 2, &mcu[kMcuCb][row * kSide], kChromaColumns);
        std::memcpy(m_yuv.Row(CI420Picture::V, y) + corner.x / 2, &mcu[kMcuCr][row * kSide], kChromaColumns);
    }
}

void CVideoRegion::RepeatTopRowUpwards(Point corner) {
    for (const auto plane : {CI420Picture::Y, CI420Picture::U, CI420Picture::V}) {
        const int scale = plane == CI420Picture::Y ? 1 : 2;
        const int x = corner.x / scale, y = corner.y / scale;
        for (int up = 1; up <= kMargin; ++up)
            std::memcpy(m_yuv.Row(plane, y - up) + x, m_yuv.Row(plane, y) + x, kzs2::kMacroblockSize / scale);
    }
}

void CVideoRegion::FlushVideoRegion(std::size_t room, Bytes& out) {
    if (m_nVideoMbs == 0) return;
    m_nVideoMbs = 0;
    // The tiles already refer to this picture, so one that is too large can only be coded again. A freshly
    // opened encoder begins with an IDR picture, which makes up for the one that the decoder never sees.
    const std::size_t start = out.size();
    do {
        if (m_h264.EncodeFrame(m_yuv, out) && out.size() - start <= room) return;
        out.resize(start);
    } while (m_h264.Coarsen());
}
