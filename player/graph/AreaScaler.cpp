/*
 * Scales in two passes with weights that the constructor works out once for each axis. For each
 * wanted row, BlendRows adds up the weighted source rows at full source width, and BlendColumns
 * then narrows that sum to the scaled width. Rounding waits until the end of the second pass.
 */
#include "player/graph/AreaScaler.h"

#include <algorithm>

#include "shared/Arithmetic.h"

namespace {

constexpr int kChannels = 4;
/// The weights of a cover add up to this, so a weighted sum of bytes fits in 16 bits.
constexpr int kWhole = 256;

}  // namespace

CAreaScaler::CAreaScaler(QSize from, QSize to)
    : m_from(from),
      m_to(to),
      m_columns(Covers(from.width(), to.width())),
      m_rows(Covers(from.height(), to.height())) {}

// In units of which a source pixel has `to` and a scaled pixel `from`, so that every edge is whole.
std::vector<CAreaScaler::Cover> CAreaScaler::Covers(int from, int to) {
    std::vector<Cover> covers(to);
    for (int i = 0; i < to; ++i) {
        // From 4 pixels to 3, the middle one starts at 4 and is 4 units long, while source pixels
        // are 3 long: it takes 2 units each of pixels 1 and 2, so its weights are 128 and 128.
        const std::int64_t start = std::int64_t{i} * from;
        covers[i].first = static_cast<int>(start / to);
        for (std::int64_t pixel = covers[i].first, given = 0; given < kWhole; ++pixel) {
            const std::int64_t due =
                MulDiv(std::min<std::int64_t>((pixel + 1) * to - start, from), kWhole, from);
            // Each weight is the growth of a rounded running total, which ends at exactly kWhole,
            // so rounding errors can't add up and a plain area keeps its colour.
            covers[i].weights.push_back(due - std::exchange(given, due));
        }
    }
    return covers;
}

QImage CAreaScaler::Scale(const QImage& picture, Rows rows) const {
    QImage scaled(m_to.width(), rows.end - rows.first, QImage::Format_RGB32);
    std::vector<std::uint16_t> sums(m_from.width() * kChannels);
    for (int y = 0; y < scaled.height(); ++y) {
        // A row outside the scaled picture makes at() throw.
        BlendRows(picture, m_rows.at(rows.first + y), sums);
        BlendColumns(sums, reinterpret_cast<QRgb*>(scaled.scanLine(y)));
    }
    return scaled;
}

void CAreaScaler::BlendRows(const QImage& picture, const Cover& cover, std::vector<std::uint16_t>& sums) {
    std::ranges::fill(sums, 0);
    int y = cover.first;
    for (const std::uint16_t weight : cover.weights) {
        // Walks the source as bytes, so the picture must have four of them per pixel and be at
        // least as wide as the size given to the constructor.
        std::transform(sums.begin(), sums.end(), picture.constScanLine(y++), sums.begin(),
                       [weight](std::uint16_t sum, uchar byte) { return sum + byte * weight; });
    }
}

void CAreaScaler::BlendColumns(const std::vector<std::uint16_t>& sums, QRgb* row) const {
    constexpr unsigned kScale = kWhole * kWhole;
    for (const Cover& cover : m_columns) {
        const std::uint16_t* pixel = &sums[cover.first * kChannels];
        // Starting at half a unit rounds to nearest; white gives 255 * 65536 + 32768, which still
        // divides to 255.
        unsigned blue = kScale / 2, green = kScale / 2, red = kScale / 2;
        for (const unsigned weight : cover.weights) {
            blue += pixel[0] * weight;
            green += pixel[1] * weight;
            red += pixel[2] * weight;
            pixel += kChannels;
        }
        *row++ = qRgb(red / kScale, green / kScale, blue / kScale);
    }
}
