#pragma once

#include <optional>
#include <variant>

#include "recorder/engine/output/swf/tags/SwfMatrix.h"
#include "recorder/engine/output/swf/tags/SwfRect.h"
#include "recorder/engine/output/swf/tags/SwfTag.h"
#include "shared/Rect.h"

class CSwfBitWriter;

enum class SwfFillType { Repeating = 0x40, Clipped, RepeatingUnsmoothed, ClippedUnsmoothed };

/// A DefineShape3 tag of straight edges, and where it goes on the stage. All lengths are pixels.
class CSwfShapeTag final : public CSwfTag {
public:
    CSwfShapeTag(std::uint16_t id, const Rect& bounds, std::uint16_t depth);

    /// The colour is 0xRRGGBBAA.
    void AddLineStyle(int width, std::uint32_t colour);
    /// Maps `source`, a part of the bitmap, onto `target` in the shape.
    void AddBitmapFill(std::uint16_t bitmapId, SwfFillType type, const Rect& source, const Rect& target);

    /// Styles count from 1 in the order of their addition; 0 is none.
    void ChangeStyle(int lineStyle, int fillStyle0, int fillStyle1, std::optional<Point> moveTo);
    /// At most 3276 pixels each way.
    void AddStraightEdge(int dx, int dy);

    void SetMatrix(Point translation);
    const CSwfMatrix& Matrix() const { return m_matrix; }
    std::uint16_t Depth() const { return m_nDepth; }

    ByteView GetData() override;

private:
    struct StyleChange {
        int lineStyle;
        int fillStyle0;
        int fillStyle1;
        std::optional<Point> moveTo;
    };
    struct Edge {
        int dx;
        int dy;
    };
    using ShapeRecord = std::variant<StyleChange, Edge>;

    struct StyleArray {
        unsigned count = 0;
        Bytes entries;

        int IndexBits() const;
        void Write(Bytes& out) const;
    };

    void WriteRecord(CSwfBitWriter& bits, const StyleChange& change) const;
    static void WriteRecord(CSwfBitWriter& bits, const Edge& edge);

    std::uint16_t m_nDepth;
    CSwfRect m_bounds;
    CSwfMatrix m_matrix;
    StyleArray m_fillStyles;
    StyleArray m_lineStyles;
    std::vector<ShapeRecord> m_records;
};
