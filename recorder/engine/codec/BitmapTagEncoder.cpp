#include "recorder/engine/codec/BitmapTagEncoder.h"

#include <utility>

#include "recorder/engine/capture/ChangedBox.h"
#include "recorder/engine/codec/BoxMerging.h"
#include "recorder/engine/codec/JpegEncoder.h"
#include "recorder/engine/codec/PixelCopy.h"
#include "shared/ByteWriter.h"

namespace {

constexpr int kLeastDepth = 16;

constexpr int kBlockSize = 64;
// Each side is stated in 12 bits, below four that give the block size.
constexpr int kLargestSide = 0xFFF;
constexpr int kBlockSizeField = (kBlockSize / 16 - 1) << 12;
constexpr std::size_t kBodyHeaderBytes = 4;
constexpr std::size_t kBlockHeaderBytes = 2;

/// Text and drawings have long runs of one colour, and JPEG would blur them for no gain.
bool IsColourful(ByteView argb) {
    constexpr std::size_t kLeastPixels = 1024;
    constexpr std::size_t kMostRunsPercent = 32;
    const std::size_t pixels = argb.size() / 4;
    return pixels >= kLeastPixels && CountRuns(argb) * 100 / pixels > kMostRunsPercent;
}

}  // namespace

bool CBitmapTagEncoder::Setup(int width, int height, int depth, bool regions) {
    *this = CBitmapTagEncoder();
    if (depth < kLeastDepth || (!regions && std::max(width, height) > kLargestSide)) return false;
    if (regions) {
        m_prevFrame = FrameView::Allocate(m_prevPixels, width, height, depth);
        std::ranges::fill(m_prevPixels, 0xFF);
    } else {
        LayOutBlocks(width, height);
    }
    return true;
}

void CBitmapTagEncoder::LayOutBlocks(int width, int height) {
    for (int bottom = height; bottom > 0; bottom -= kBlockSize) {
        for (int left = 0; left < width; left += kBlockSize) {
            const Rect whole{left, bottom - kBlockSize, left + kBlockSize, bottom};
            m_blocks.push_back({.box = whole.Intersected({0, 0, width, height})});
        }
    }
}

bool CBitmapTagEncoder::EncodeScreenVideo(const FrameView& frame, std::span<const Rect> dirty, bool keyFrame,
                                          std::size_t capacity, Bytes& out) {
    if (m_blocks.empty()) return false;
    MarkBlocks(dirty, keyFrame);
    CodeBlocks(frame, capacity);

    CByteWriter body(out);
    body.U16Be(kBlockSizeField | frame.width).U16Be(kBlockSizeField | frame.height);
    bool complete = true;
    for (Block& block : m_blocks) {
        body.U16Be(block.coded.size()).Append(block.coded);
        complete = complete && !block.coded.empty();
        block.coded.clear();
    }
    return complete;
}

void CBitmapTagEncoder::MarkBlocks(std::span<const Rect> dirty, bool keyFrame) {
    for (Block& block : m_blocks) {
        const auto touches = [&](const Rect& box) { return !box.Intersected(block.box).IsEmpty(); };
        if (keyFrame) {
            block.state = Block::State::Owed;
        } else if (block.state == Block::State::Current && std::ranges::any_of(dirty, touches)) {
            block.state = Block::State::MayDiffer;
        }
    }
}

/// Goes round from where the last frame ran out of room, so a film at the bottom of the screen cannot
/// starve what lies above it.
void CBitmapTagEncoder::CodeBlocks(const FrameView& frame, std::size_t capacity) {
    const std::size_t first = std::exchange(m_firstBlock, 0);
    std::size_t written = kBodyHeaderBytes;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const std::size_t index = (first + i) % m_blocks.size();
        if (written >= capacity) {
            m_firstBlock = index;
            return;
        }
        Block& block = m_blocks[index];
        if (CopyBlockBgr24(frame, block)) {
            m_zs.Reset();
            m_zs.Deflate(block.pixels, CZStream::Flush::Finish, block.coded);
        }
        written += kBlockHeaderBytes + block.coded.size();
    }
}

/// Brings the block up to date; true when it has to be sent.
bool CBitmapTagEncoder::CopyBlockBgr24(const FrameView& frame, Block& block) {
    const Block::State state = std::exchange(block.state, Block::State::Current);
    if (state == Block::State::Current) return false;
    RegionToBgr24(frame.Part(block.box).Flipped(), m_work);
    m_work.swap(block.pixels);
    return state == Block::State::Owed || m_work != block.pixels;
}

std::vector<Rect> CBitmapTagEncoder::MergeDirtyRects(const FrameView& frame,
                                                     std::span<const TileRect> dirty) {
    std::vector<Rect> boxes;
    for (const TileRect& tile : dirty) {
        const Rect box = ShrinkToChangedBox(frame, tile.ToRect());
        if (box.IsEmpty()) continue;
        Remember(frame, box);
        boxes.push_back(box);
    }
    MergeNeighbours(boxes);
    for (Rect& box : boxes) {
        if (box.right < frame.width - 1) ++box.right;
        if (box.bottom < frame.height - 1) ++box.bottom;
    }
    return boxes;
}

Rect CBitmapTagEncoder::ShrinkToChangedBox(const FrameView& frame, const Rect& dirty) const {
    const Rect box = dirty.Intersected({0, 0, m_prevFrame.width, m_prevFrame.height});
    return FindChangedBox(frame.Part(box), m_prevFrame.Part(box)).Moved(box.left, box.top);
}

void CBitmapTagEncoder::EncodeRegionBitmap(const FrameView& frame, const Rect& box, int jpegQuality,
                                           Bytes& out) {
    if (m_prevPixels.empty()) return;
    Remember(frame, box);
    const FrameView region = frame.Part(box);
    CopyRegionArgb(region, m_work);
    m_bJpeg = IsColourful(m_work) && CJpegEncoder(jpegQuality).Encode(region, out);
    if (m_bJpeg) return;
    m_zs.Reset();
    m_zs.Deflate(m_work, CZStream::Flush::Finish, out);
}

void CBitmapTagEncoder::Remember(const FrameView& frame, const Rect& box) {
    m_prevFrame.Part(box).CopyFrom(frame.Part(box));
}
