#include "recorder/engine/codec/VideoDetector.h"

#include <utility>

#include "recorder/engine/codec/PixelRow.h"

namespace {

constexpr int kLeastSide = 16;
constexpr int kLeastWidthPlusHeight = 160;
/// A box with a larger share of pixels that are unlike their neighbours is video.
constexpr int kMostVariedPercent = 30;
constexpr int kRowsAhead = 4;
constexpr std::size_t kCostlyTileBytes = 12'000;
constexpr std::size_t kLeastVideoBytes = 100;

/// Pixels of a row, after two that no pixel equals, so that each has two left neighbours.
class CRow {
public:
    explicit CRow(int width) : m_pixels(width + kPadding, kNoColour) {}

    void Read(const FrameView& picture, int x, int y) {
        ReadPixelRow(picture, x, y, std::span(m_pixels).subspan(kPadding));
    }

    int CountRuns() const {
        int count = 0;
        for (std::size_t i = kPadding; i < m_pixels.size(); ++i) count += m_pixels[i] != m_pixels[i - 1];
        return count;
    }

    /// The pixels that differ from two to their left, the one below and the last one counted.
    int CountVaried(const CRow& below, std::uint32_t& lastCounted) const {
        if (m_pixels == below.m_pixels) return 0;
        int count = 0;
        for (std::size_t i = kPadding; i < m_pixels.size(); ++i) {
            const std::uint32_t pixel = m_pixels[i];
            if (pixel == m_pixels[i - 1] || pixel == m_pixels[i - 2] || pixel == below.m_pixels[i] ||
                pixel == lastCounted)
                continue;
            lastCounted = pixel;
            ++count;
        }
        return count;
    }

private:
    static constexpr std::size_t kPadding = 2;
    static constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

    std::vector<std::uint32_t> m_pixels;
};

bool LooksLikeVideo(const FrameView& picture, const Rect& box) {
    const int needed = ((kMostVariedPercent + 1) * box.Width() * box.Height() + 99) / 100;
    CRow row(box.Width()), below(box.Width());
    row.Read(picture, box.left, box.bottom - 1);
    int varied = row.CountRuns();
    std::uint32_t lastCounted = 0;
    // Upwards, until the rows that are left cannot change the answer.
    for (int left = box.Height() - 1; varied < needed && varied + left * box.Width() >= needed; --left) {
        const int y = box.top + left - 1;
        PrefetchPixels(picture, {box.left, y - kRowsAhead, box.right, y - kRowsAhead + 1});
        std::swap(row, below);
        row.Read(picture, box.left, y);
        varied += row.CountVaried(below, lastCounted);
    }
    return varied >= needed;
}

}  // namespace

void CVideoDetector::BeginFrame(const FrameView& picture, std::span<const TileRect> boxes) {
    const bool wasVideo = std::exchange(m_bVideoMode, false);
    m_firstVideoTile = 0;
    for (int tile = 0; tile < std::ssize(boxes) && !m_bVideoMode; ++tile) {
        m_bVideoMode = DetectVideoRegion(tile, boxes[tile], picture);
        if (m_bVideoMode) m_firstVideoTile = tile;
    }
    if (wasVideo && !m_bVideoMode) m_videoRects = {};
}

bool CVideoDetector::DetectVideoRegion(int tile, const TileRect& box, const FrameView& picture) {
    const Rect inside = box.ToRect().Intersected({0, 0, picture.width, picture.height});
    if (std::min(inside.Width(), inside.Height()) < kLeastSide) return false;
    if (inside.Width() + inside.Height() < kLeastWidthPlusHeight) return false;
    if (box != m_videoRects.at(tile) && !LooksLikeVideo(picture, inside)) return false;
    SetVideoRect(tile, box);
    return true;
}

void CVideoDetector::NoteTileBytes(int tile, const TileRect& box, std::size_t bytes) {
    if (bytes > kCostlyTileBytes && !m_bVideoMode) SetVideoRect(tile, box);
}

void CVideoDetector::NoteVideoBytes(std::size_t bytes) {
    if (bytes < kLeastVideoBytes) SetVideoRect(m_firstVideoTile, {});
}
