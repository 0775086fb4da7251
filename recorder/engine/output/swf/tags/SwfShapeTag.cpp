/*
 * Gathers fill styles, line styles and drawing records, and builds one tag from them each time
 * GetData is called. Styles are encoded as they are added, since their bytes depend on nothing
 * that follows. Records wait in pixels, because the width of a style index depends on the final
 * style counts. The matrix stays out of the tag: CSwfWriter reads it, with the depth, when it
 * places the shape.
 */
#include "recorder/engine/output/swf/tags/SwfShapeTag.h"

#include "recorder/engine/output/swf/tags/SwfBitWriter.h"
#include "recorder/engine/output/swf/tags/SwfFormat.h"

namespace {

// A record starts with six bits: the type flag and, for a style change, five flags for what follows.
constexpr int kRecordHeadBits = 6;
constexpr int kEndRecord = 0;
constexpr int kStateMoveTo = 0x01;
constexpr int kStateAllStyles = 0x0E;
// Its low four bits take the width of the deltas, less the least width.
constexpr int kStraightEdge = 0x30;
constexpr int kLeastEdgeBits = 2;

constexpr unsigned kExtendedCount = 0xFF;

}  // namespace

CSwfShapeTag::CSwfShapeTag(std::uint16_t id, const Rect& bounds, std::uint16_t depth)
    : CSwfTag(id), m_nDepth(depth), m_bounds(bounds.left, bounds.top, bounds.right, bounds.bottom) {}

void CSwfShapeTag::AddLineStyle(int width, std::uint32_t colour) {
    ++m_lineStyles.count;
    CByteWriter(m_lineStyles.entries).U16Le(ToTwips(width)).U32Be(colour);
}

void CSwfShapeTag::AddBitmapFill(std::uint16_t bitmapId, SwfFillType type, const Rect& source,
                                 const Rect& target) {
    // A fill's matrix leads from the bitmap's pixels to twips.
    const auto scale = [](float to, float from) { return to / from * kTwipsPerPixel; };
    // `source` must have a width and a height, as both are divisors. A source 100 pixels wide on a
    // target of 50 gives 50 / 100 * 20 = 10 twips for each bitmap pixel.
    CSwfMatrix matrix;
    matrix.Set({.scaleX = scale(target.Width(), source.Width()),
                .scaleY = scale(target.Height(), source.Height()),
                .translateX = static_cast<float>(target.left),
                .translateY = static_cast<float>(target.top)});
    ++m_fillStyles.count;
    CByteWriter(m_fillStyles.entries).U8(static_cast<int>(type)).U16Le(bitmapId).Append(matrix.Encode());
}

void CSwfShapeTag::ChangeStyle(int lineStyle, int fillStyle0, int fillStyle1, std::optional<Point> moveTo) {
    m_records.emplace_back(StyleChange{lineStyle, fillStyle0, fillStyle1, moveTo});
}

void CSwfShapeTag::AddStraightEdge(int dx, int dy) {
    m_records.emplace_back(Edge{dx, dy});
}

void CSwfShapeTag::SetMatrix(Point translation) {
    CSwfMatrix::Values values = m_matrix.CopyValues();
    values.translateX = static_cast<float>(translation.x);
    values.translateY = static_cast<float>(translation.y);
    m_matrix.Set(values);
}

ByteView CSwfShapeTag::GetData() {
    Bytes body;
    CByteWriter(body).U16Le(Id()).Append(m_bounds.Encode());
    m_fillStyles.Write(body);
    m_lineStyles.Write(body);

    CSwfBitWriter bits(body);
    bits.Bits(4, m_fillStyles.IndexBits()).Bits(4, m_lineStyles.IndexBits());
    for (const ShapeRecord& record : m_records) {
        std::visit([&](const auto& kind) { this->WriteRecord(bits, kind); }, record);
    }
    // Six zero bits end the list. A style change cannot be taken for them, since it sets its style
    // flags every time.
    bits.Bits(kRecordHeadBits, kEndRecord);

    m_pData.clear();
    LongTag(m_pData, SwfTagCode::DefineShape3, body.size()).Append(body);
    return m_pData;
}

void CSwfShapeTag::WriteRecord(CSwfBitWriter& bits, const StyleChange& change) const {
    bits.Bits(kRecordHeadBits, kStateAllStyles | (change.moveTo ? kStateMoveTo : 0));
    if (change.moveTo) {
        const auto target = {ToTwips(change.moveTo->x), ToTwips(change.moveTo->y)};
        bits.Fields(CSwfBitWriter::SignedWidth(target), target);
    }
    bits.Bits(m_fillStyles.IndexBits(), change.fillStyle0).Bits(m_fillStyles.IndexBits(), change.fillStyle1);
    bits.Bits(m_lineStyles.IndexBits(), change.lineStyle);
}

void CSwfShapeTag::WriteRecord(CSwfBitWriter& bits, const Edge& edge) {
    constexpr bool kGeneralLine = true;
    const std::int32_t dx = ToTwips(edge.dx);
    const std::int32_t dy = ToTwips(edge.dy);
    // The stored width has four bits, so the width ends at 17, which is what limits the length of
    // an edge. An edge of 10 pixels across is 200 twips and needs 9 bits with the sign: 9 - 2 = 7
    // is stored, and the head is 0x37.
    const int width = std::max(CSwfBitWriter::SignedWidth({dx, dy}), kLeastEdgeBits);
    bits.Bits(kRecordHeadBits, kStraightEdge | (width - kLeastEdgeBits)).Flag(kGeneralLine);
    bits.Bits(width, dx).Bits(width, dy);
}

int CSwfShapeTag::StyleArray::IndexBits() const {
    // Index 0 is needed too, so three styles take the values 0 to 3 and two bits. Without styles
    // an index takes no bits at all.
    return static_cast<int>(std::bit_width(count));
}

void CSwfShapeTag::StyleArray::Write(Bytes& out) const {
    CByteWriter writer(out);
    writer.U8(std::min(count, kExtendedCount));
    // 254 styles are written as FE, 255 as FF FF 00: the byte FF announces a 16-bit count.
    if (count >= kExtendedCount) writer.U16Le(count);
    writer.Append(entries);
}
