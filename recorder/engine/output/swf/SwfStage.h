#pragma once

#include "recorder/engine/output/swf/tags/SwfFormat.h"
#include "recorder/engine/output/swf/tags/SwfShapeTag.h"

class CSwfWriter;

struct SwfBitmap {
    SwfTagCode code = SwfTagCode::DefineBitsLossless;
    int width = 0;
    int height = 0;
    ByteView data;

    Rect Bounds() const { return {0, 0, width, height}; }
};

/// Puts shapes on the stage of a recording, and hands out their character ids and depths.
class CSwfStage {
public:
    /// Below the passing shapes, which lie between these two, and there for the whole recording.
    static constexpr int kBottomDepth = 0;
    static constexpr int kCursorDepth = 310;

    explicit CSwfStage(CSwfWriter& writer) : m_swf(writer) {}

    /// Whether it is time to clear the stage.
    bool IsCrowded() const;
    bool IsOutOfIds() const;
    /// How many more bitmaps can be shown; at least three unless one of the above is true.
    int RoomForBitmaps() const;

    int NextDepth() { return m_nSwfDepth++; }
    /// Removes the passing shapes.
    void Clear();

    /// Two sides of a square, 1 pixel wide, whose colour carries a number for the player movie. The first
    /// runs from `at` to the right or, for a `direction` of -1, to the left; the second runs down.
    void PlaceMarker(std::uint32_t rgb, Point at, int direction, int depth);
    /// `pathStart` is the corner again, for a path that says where it starts. Smoothed, a repeating `fill`
    /// blends each edge of the bitmap with the opposite one; a clipped one does not.
    CSwfShapeTag PlaceBitmap(const SwfBitmap& bitmap, Point at, int depth, std::optional<Point> pathStart,
                             SwfFillType fill = SwfFillType::Repeating);
    /// The bitmap lies two pixels inside a 1-pixel line.
    void PlaceOutlinedBitmap(const SwfBitmap& bitmap, Point at, int depth, std::uint32_t rgb);

private:
    static constexpr int kFirstPassingDepth = kBottomDepth + 1;

    CSwfShapeTag FilledShape(const SwfBitmap& bitmap, SwfFillType fill, const Rect& bounds, int inset,
                             int depth);
    void PlaceRectangle(CSwfShapeTag& shape, const Rect& bounds, Point at);
    std::uint16_t NextId() { return static_cast<std::uint16_t>(m_nNextSwfId++); }

    CSwfWriter& m_swf;
    int m_nNextSwfId = 1;
    int m_nSwfDepth = kFirstPassingDepth;
};
