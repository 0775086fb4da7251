#pragma once

#include <QImage>
#include <vector>

/// Scales 32-bit pictures by giving each pixel the mean of the area that it covers, which keeps small
/// text readable. A row comes out the same whichever others are scaled with it, so after a small
/// change only a few need to be.
class CAreaScaler {
public:
    /// Rows from `first` up to but without `end`.
    struct Rows {
        int first = 0;
        int end = 0;
    };

    CAreaScaler(QSize from, QSize to);

    bool Scales(QSize from, QSize to) const { return from == m_from && to == m_to; }
    /// Those rows of the scaled picture, as an image of their own.
    QImage Scale(const QImage& picture, Rows rows) const;

private:
    /// The run of pixels that one pixel covers along an axis, and the share of each.
    struct Cover {
        int first = 0;
        std::vector<std::uint16_t> weights;
    };

    static std::vector<Cover> Covers(int from, int to);
    static void BlendRows(const QImage& picture, const Cover& cover, std::vector<std::uint16_t>& sums);
    void BlendColumns(const std::vector<std::uint16_t>& sums, QRgb* row) const;

    QSize m_from;
    QSize m_to;
    std::vector<Cover> m_columns;
    std::vector<Cover> m_rows;
};
