#include "recorder/engine/codec/ScreenCodec.h"

#include "recorder/engine/codec/FlashTileCoder.h"
#include "recorder/engine/codec/TileWriter.h"
#include "recorder/engine/codec/VideoRegion.h"
#include "shared/Arithmetic.h"

namespace {

/// The box grown to begin on a macroblock and to end on a block, as far as the picture has whole blocks.
Rect AlignedBox(const TileRect& box, const FrameView& picture) {
    const Rect exact = box.ToRect();
    const Rect grown{exact.left & -kzs2::kMacroblockSize, exact.top & -kzs2::kMacroblockSize,
                     RoundUp(exact.right, kzs2::kBlockSize), RoundUp(exact.bottom, kzs2::kBlockSize)};
    return grown.Intersected({0, 0, picture.width & -kzs2::kBlockSize, picture.height & -kzs2::kBlockSize});
}

}  // namespace

/// All that is made anew for each recording.
struct CScreenCodec::Coders {
    Coders(int width, int height, bool flash)
        : cache(width, height, flash ? sizeof(CFlashTileCoder::ArgbBlock) : sizeof(kzs2::Block), !flash),
          video(width, height) {}

    CBlockCache cache;
    CVideoRegion video;
    CJpegBlockCoder blockCoder;
    CZStream zs;
    CMacroblockCoder macroblocks{cache};
    CTileWriter tiles{blockCoder, zs};
    CFlashTileCoder flashTiles{cache, blockCoder, zs};
};

CScreenCodec::CScreenCodec() = default;
CScreenCodec::~CScreenCodec() = default;

bool CScreenCodec::Setup(int width, int height, Form form) {
    if (width <= 0 || height <= 0) return false;
    m_coders = std::make_unique<Coders>(width, height, form == Form::Flash);
    m_detector = {};
    return true;
}

void CScreenCodec::Reset() {
    m_coders->cache.Reset();
    m_coders->zs.Reset();
    m_coders->video.ClearYuvBuffer();
}

std::span<const CodedTile> CScreenCodec::EncodeTile(const FrameView& picture, const TileRect& box) {
    const Rect aligned = AlignedBox(box, picture);
    if (aligned.IsEmpty()) return {};
    // Without x264, video is coded like photographs.
    CVideoRegion* video =
        m_detector.VideoMode() && m_coders->video.OpenVideoEncoder() ? &m_coders->video : nullptr;
    return m_coders->tiles.Write(m_coders->macroblocks.CodeMacroblocks32(picture, aligned, video));
}

void CScreenCodec::FlushVideoRegion(std::size_t room, Bytes& out) {
    m_coders->video.FlushVideoRegion(room, out);
}

void CScreenCodec::ResetForFlash(int jpegQuality) {
    m_coders->zs.Reset();
    if (jpegQuality != m_coders->blockCoder.Quality()) m_coders->blockCoder.SetQuality(jpegQuality);
    m_coders->blockCoder.ResetPredictors();
}

std::size_t CScreenCodec::EncodeTileForFlash(const FrameView& picture, const TileRect& box,
                                             FlashStrip& strip) {
    return m_coders->flashTiles.EncodeTileForFlash(picture, AlignedBox(box, picture), m_detector.VideoMode(),
                                                   strip);
}

void CScreenCodec::DeflateFinish(ByteView last, Bytes& out) {
    m_coders->zs.Deflate(last, CZStream::Flush::Finish, out);
}
