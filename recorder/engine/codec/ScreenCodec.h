#pragma once

#include <memory>
#include <span>

#include "recorder/engine/codec/CodedTile.h"
#include "recorder/engine/codec/VideoDetector.h"

/// The screen codec: codes changed boxes against a cache of 8 x 8 blocks that the decoder keeps in step.
/// Everything that it hands out must reach the decoder, in order. Pictures have the size given to Setup()
/// and any depth; boxes are the grabber's. Used by one thread at a time.
class CScreenCodec {
public:
    enum class Form {
        /// For AVI and the raw container; see docs/kzs2.md.
        Kzs2,
        /// For the player movie of SWF recordings.
        Flash,
    };

    /// No box within one of the grabber's tiles is cut into more.
    static constexpr int kMostPiecesOfTile = 4;

    CScreenCodec();
    ~CScreenCodec();

    /// At the start of a recording, before all else; false for a size without pixels.
    [[nodiscard]] bool Setup(int width, int height, Form form);
    /// At each key frame: empties the cache and starts a new zlib stream.
    void Reset();

    /// A writer that never calls its BeginFrame() stays out of video mode.
    CVideoDetector& Detector() { return m_detector; }

    /// Kzs2: nothing for an empty box, mostly one record, and several bands of the box when one record
    /// cannot hold it. Valid until the next call.
    std::span<const CodedTile> EncodeTile(const FrameView& picture, const TileRect& box);
    /// Kzs2: appends the H.264 picture, in at most `room` bytes, that the frame's tiles left to it, if any.
    void FlushVideoRegion(std::size_t room, Bytes& out);

    /// Flash: at each frame; starts a new zlib stream and a new JPEG scan, and keeps the cache.
    void ResetForFlash(int jpegQuality);
    /// Flash: adds the box to the strip. Gives the size of the tile's payload, 0 when nothing changed.
    std::size_t EncodeTileForFlash(const FrameView& picture, const TileRect& box, FlashStrip& strip);
    /// Flash: appends the last bytes of the frame's zlib stream and its end.
    void DeflateFinish(ByteView last, Bytes& out);

private:
    struct Coders;

    std::unique_ptr<Coders> m_coders;
    CVideoDetector m_detector;
};
