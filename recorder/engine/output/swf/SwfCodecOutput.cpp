#include "recorder/engine/output/swf/SwfCodecOutput.h"

#include "recorder/engine/codec/JpegEncoder.h"
#include "recorder/movie/PlayerMovie.h"

namespace {

// Markers run along the row just above the stage, the size marker leftwards to its corner.
constexpr int kMarkerRow = -1;
constexpr Point kSizeMarkerPlace{15, kMarkerRow};
constexpr int kSizeMarkerBits = 12;
constexpr int kStripGap = 2;

constexpr int kPixelBytes = 4;
constexpr std::uint8_t kOpaque = 0xFF;
constexpr std::uint16_t kEndOfImage = 0xFFD9;

}  // namespace

bool CSwfCodecOutput::Setup(const OutputSetup& setup, CSwfWriter& writer, CSwfStage& stage) {
    writer.Write(PlayerMovieTags());
    stage.PlaceMarker(setup.height << kSizeMarkerBits | setup.width, kSizeMarkerPlace, -1,
                      CSwfStage::kBottomDepth);
    return m_codec.Setup(setup.width, setup.height, CScreenCodec::Form::Flash);
}

std::size_t CSwfCodecOutput::EncodeFrame(const FrameTick& tick, int /*roomForBitmaps*/) {
    if (tick.keyFrame) m_codec.Reset();
    m_strip.Clear();
    m_codec.Detector().BeginFrame(tick.picture, tick.Boxes());
    const std::size_t bytes = EncodeTiles(tick);
    m_codec.Detector().NoteVideoBytes(m_strip.jpegScan.size());

    m_layout = {SwfBlockGrid(m_strip.groups), SwfCellGrid(m_strip.jpegCells)};
    if (m_strip.groups > 0) FinishBlocks();
    if (m_strip.jpegCells > 0) FinishCells();
    AdaptJpegQuality(bytes);
    // Key frames come by time alone.
    return 0;
}

void CSwfCodecOutput::PlaceFrame(const FrameTick& tick, int frameNumber, CSwfStage& stage) {
    const int firstStrip = tick.picture.width + kStripGap;
    if (tick.keyFrame) {
        m_nSwfStripX = 0;
        stage.PlaceMarker(frameNumber, {firstStrip, kMarkerRow}, 1, stage.NextDepth());
    }
    if (m_strip.groups == 0) return;

    const auto& [blocks, cells] = m_layout;
    const int x = firstStrip + m_nSwfStripX;
    stage.PlaceOutlinedBitmap({SwfTagCode::DefineBitsLossless, blocks.width, blocks.height, m_strip.lossless},
                              {x, 0}, stage.NextDepth(), m_layout.HeaderColour());
    if (m_strip.jpegCells > 0) {
        stage.PlaceBitmap({SwfTagCode::DefineBitsJpeg2, cells.width, cells.height, m_jpegFile},
                          {x + m_layout.CellsOffset(), 0}, stage.NextDepth(), std::nullopt);
    }
    m_nSwfStripX += m_layout.Width();
}

std::size_t CSwfCodecOutput::EncodeTiles(const FrameTick& tick) {
    const std::span<const TileRect> boxes = tick.Boxes();
    // Starting a zlib stream would be the dearest part of a still frame.
    if (std::ranges::all_of(boxes, &TileRect::IsEmpty)) return 0;

    m_codec.ResetForFlash(JpegQuality());
    std::size_t frameBytes = 0;
    for (int tile = 0; tile < std::ssize(boxes); ++tile) {
        const std::size_t bytes = m_codec.EncodeTileForFlash(tick.picture, boxes[tile], m_strip);
        m_codec.Detector().NoteTileBytes(tile, boxes[tile], bytes);
        frameBytes += bytes;
    }
    return frameBytes;
}

void CSwfCodecOutput::FinishBlocks() {
    // Where there is room, a black pixel in place of the next region ends the strip. Zeros fill the
    // rest, since some readers give up on a movie at the first bitmap that is short of pixels.
    const auto [width, height] = m_layout.blocks;
    m_stripEnd.assign((width * height - m_strip.groups * SwfStripLayout::kGroupPixels) * kPixelBytes, 0);
    if (!m_stripEnd.empty()) m_stripEnd.front() = kOpaque;
    m_codec.DeflateFinish(m_stripEnd, m_strip.lossless);
}

void CSwfCodecOutput::FinishCells() {
    m_jpegFile.clear();
    CJpegEncoder(JpegQuality()).WriteHeaders(m_layout.cells.width, m_layout.cells.height, m_jpegFile);
    CByteWriter(m_jpegFile).Append(m_strip.jpegScan).U16Be(kEndOfImage);
}
