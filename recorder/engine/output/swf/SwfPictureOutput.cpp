/*
 * Codes a tick's changes into bitmap regions and lays them on the stage, each one depth above the
 * one before, so that newer pixels cover older ones. EncodeFrame fills the region list before the
 * base class takes its lock, and PlaceFrame reads it under that lock, so placing relies on the
 * coding of the same tick.
 */
#include "recorder/engine/output/swf/SwfPictureOutput.h"

#include "recorder/movie/PlayerMovie.h"

namespace {

constexpr int kLeastRegionSide = 16;

/// Lengthens a side forwards, or backwards where it would leave the picture.
void Widen(int& start, int& end, int limit) {
    // With a limit of 100, a side from 95 to 98 first ends at 100 and then starts at 84. A picture
    // narrower than 16 gives its full side.
    if (end - start >= kLeastRegionSide) return;
    end = std::min(start + kLeastRegionSide, limit);
    start = std::max(end - kLeastRegionSide, 0);
}

// Unites boxes from the back: five boxes with room for three leave two as they were and one around
// the last three. One box stays even when the room is 0.
void JoinSurplus(std::vector<Rect>& boxes, int room) {
    while (std::ssize(boxes) > std::max(room, 1)) {
        const Rect last = boxes.back();
        boxes.pop_back();
        boxes.back() = boxes.back().United(last);
    }
}

}  // namespace

bool CSwfPictureOutput::Setup(const OutputSetup& setup, CSwfWriter& writer, CSwfStage& /*stage*/) {
    writer.Write(PictureMovieTags());
    return m_bitmapEnc.Setup(setup.width, setup.height, setup.depth, /*regions=*/true);
}

std::size_t CSwfPictureOutput::EncodeFrame(const FrameTick& tick, int roomForBitmaps) {
    m_regionCount = 0;
    // Returns before the quality is adapted, so the size of a whole picture does not lower it.
    if (tick.keyFrame) return EncodeRegion(tick.picture, {0, 0, tick.picture.width, tick.picture.height});
    if (std::ranges::all_of(tick.changed, &TileRect::IsEmpty)) return 0;

    const std::size_t bytes = EncodeChanges(tick, roomForBitmaps);
    AdaptJpegQuality(bytes);
    return bytes;
}

void CSwfPictureOutput::PlaceFrame(const FrameTick& /*tick*/, int /*frameNumber*/, CSwfStage& stage) {
    for (const auto& [box, jpeg, data] : std::span(m_regions).first(m_regionCount)) {
        const SwfTagCode code = jpeg ? SwfTagCode::DefineBitsJpeg2 : SwfTagCode::DefineBitsLossless;
        stage.PlaceBitmap({code, box.Width(), box.Height(), data}, {box.left, box.top}, stage.NextDepth(),
                          Point{});
    }
}

std::size_t CSwfPictureOutput::EncodeChanges(const FrameTick& tick, int roomForBitmaps) {
    std::vector<Rect> boxes = m_bitmapEnc.MergeDirtyRects(tick.picture, tick.changed);
    JoinSurplus(boxes, roomForBitmaps);
    std::size_t bytes = 0;
    for (Rect& box : boxes) {
        Widen(box.left, box.right, tick.picture.width);
        Widen(box.top, box.bottom, tick.picture.height);
        bytes += EncodeRegion(tick.picture, box);
    }
    return bytes;
}

std::size_t CSwfPictureOutput::EncodeRegion(const FrameView& picture, const Rect& box) {
    Region& region = m_regions.at(m_regionCount);
    region.data.clear();
    m_bitmapEnc.EncodeRegionBitmap(picture, box, JpegQuality(), region.data);
    region.box = box;
    region.jpeg = m_bitmapEnc.WasJpeg();
    // An empty result is not counted, so the next region takes its slot and PlaceFrame does not
    // see it.
    if (!region.data.empty()) ++m_regionCount;
    return region.data.size();
}
