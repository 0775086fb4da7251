/*
 * Writes a bitmap in two steps, since a shape can only show it as a fill: first the bitmap under
 * its own id, then a shape that refers to that id and is placed at a depth. Ids only rise through
 * a recording, while the depths of passing shapes start again after Clear.
 */
#include "recorder/engine/output/swf/SwfStage.h"

#include "recorder/engine/output/swf/tags/SwfBitmapTag.h"
#include "recorder/engine/output/swf/tags/SwfWriter.h"

namespace {

// Ten below the cursor's depth, which leaves room to place more bitmaps until a key frame clears
// the stage.
constexpr int kCrowdedDepth = 300;
constexpr int kIdCount = 0x10000;
constexpr int kIdLimit = 0xFFFA;
constexpr int kMarkerSide = 16;
constexpr int kOutlineInset = 2;

void AddThinLine(CSwfShapeTag& shape, std::uint32_t rgb) {
    // The colour moves up a byte to make room for full opacity: 0x0A0B0C becomes 0x0A0B0CFF.
    shape.AddLineStyle(1, rgb << 8 | 0xFF);
}

/// Draws with the shape's one line and its one fill, as far as it has them.
void StartPath(CSwfShapeTag& shape, std::optional<Point> start) {
    shape.ChangeStyle(1, 1, 0, start);
}

}  // namespace

bool CSwfStage::IsCrowded() const {
    return m_nSwfDepth >= kCrowdedDepth;
}

bool CSwfStage::IsOutOfIds() const {
    return m_nNextSwfId >= kIdLimit;
}

// The scarcer of depths and ids decides. At the last id below the limit, 0xFFF9, seven ids are
// left, which is enough for three bitmaps.
int CSwfStage::RoomForBitmaps() const {
    // Each takes one id for itself and one for its shape.
    return std::min(kCursorDepth - m_nSwfDepth, (kIdCount - m_nNextSwfId) / 2);
}

void CSwfStage::Clear() {
    // The cursor and whatever lies at the bottom depth stay, as the loop covers only depths that
    // NextDepth gave out.
    for (int depth = kFirstPassingDepth; depth < m_nSwfDepth; ++depth) m_swf.RemoveObject(depth);
    m_nSwfDepth = kFirstPassingDepth;
}

void CSwfStage::PlaceMarker(std::uint32_t rgb, Point at, int direction, int depth) {
    CSwfShapeTag shape(NextId(), {0, 0, kMarkerSide, kMarkerSide}, depth);
    AddThinLine(shape, rgb);
    StartPath(shape, Point{});
    shape.AddStraightEdge(direction * kMarkerSide, 0);
    shape.AddStraightEdge(0, kMarkerSide);
    shape.SetMatrix(at);
    m_swf.WriteAndPlace(shape);
}

CSwfShapeTag CSwfStage::PlaceBitmap(const SwfBitmap& bitmap, Point at, int depth,
                                    std::optional<Point> pathStart, SwfFillType fill) {
    CSwfShapeTag shape = FilledShape(bitmap, fill, bitmap.Bounds(), 0, depth);
    StartPath(shape, pathStart);
    PlaceRectangle(shape, bitmap.Bounds(), at);
    return shape;
}

void CSwfStage::PlaceOutlinedBitmap(const SwfBitmap& bitmap, Point at, int depth, std::uint32_t rgb) {
    // The line takes the pixels right of and below its path, so the path is one short on those sides.
    constexpr int kAdded = 2 * kOutlineInset - 1;
    // A bitmap 16 wide gets a path 19 long, whose line takes pixels 0 and 19 while the bitmap lies
    // on 2 to 17.
    const Rect bounds{0, 0, bitmap.width + kAdded, bitmap.height + kAdded};
    CSwfShapeTag shape = FilledShape(bitmap, SwfFillType::Repeating, bounds, kOutlineInset, depth);
    AddThinLine(shape, rgb);
    StartPath(shape, std::nullopt);
    PlaceRectangle(shape, bounds, at);
}

CSwfShapeTag CSwfStage::FilledShape(const SwfBitmap& bitmap, SwfFillType fill, const Rect& bounds, int inset,
                                    int depth) {
    CSwfBitmapTag tag(NextId(), bitmap.data, bitmap.code, bitmap.width, bitmap.height);
    m_swf.WriteTag(tag);
    CSwfShapeTag shape(NextId(), bounds, depth);
    shape.AddBitmapFill(tag.Id(), fill, bitmap.Bounds(), bitmap.Bounds().Moved(inset, inset));
    return shape;
}

void CSwfStage::PlaceRectangle(CSwfShapeTag& shape, const Rect& bounds, Point at) {
    // Runs clockwise from the top left corner and ends where it began, which closes the fill. The
    // matrix alone moves the shape to its place.
    shape.AddStraightEdge(bounds.Width(), 0);
    shape.AddStraightEdge(0, bounds.Height());
    shape.AddStraightEdge(-bounds.Width(), 0);
    shape.AddStraightEdge(0, -bounds.Height());
    shape.SetMatrix(at);
    m_swf.WriteAndPlace(shape);
}
