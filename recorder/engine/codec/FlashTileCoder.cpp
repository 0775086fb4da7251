/*
 * Turns one box of a picture into data for a FlashStrip, macroblock by macroblock, each with a
 * code byte that says it is unchanged, JPEG or lossless. All blocks of a macroblock are looked up
 * in the block cache first. JPEG cells go straight into the scan, while codes, cache ids and raw
 * new blocks gather in members until the box is done. Then the control pixels, built from codes
 * and ids, are deflated ahead of the raw blocks. Choices made for JPEG lower the limit for
 * neighbours to the right and below.
 */
#include "recorder/engine/codec/FlashTileCoder.h"

#include <bit>
#include <numeric>

#include "shared/Arithmetic.h"
#include "shared/ByteWriter.h"

namespace {

using Found = CBlockCache::Found;

constexpr int kSide = kzs2::kBlockSize;
constexpr int kMacroSide = kzs2::kMacroblockSize;

// A macroblock's code byte.
constexpr std::uint8_t kUnchanged = 0x40;
constexpr std::uint8_t kJpeg = 0x60;
// Shifted right by the block's index, so blocks 0 to 3 use bits 0x08 to 0x01. In a JPEG code a set
// bit marks a new block, in a lossless one a cached block.
constexpr std::uint8_t kFirstBlockIsNew = 0x08;
constexpr std::uint8_t kFirstBlockIsCached = 0x20;

// The most brightness levels of a lossless macroblock: fewer where its neighbours went to JPEG.
constexpr int kMostLevels = 24;
constexpr int kMostLevelsBesideJpeg = 12;
constexpr int kMostLevelsAmidJpeg = 8;
/// Below this, steps between pixels are those of a gradient and not of a drawing.
constexpr int kLeastEdgeStep = 20;

// Three pixels of two bytes each: the size, the position and the extent.
constexpr std::size_t kControlHeaderBytes = 6;
// One row of a block, 32 bytes, which makes a raw block eight groups.
constexpr std::size_t kGroupBytes = kSide * 4;
constexpr std::uint16_t kOpaqueNoRed = 0xFF00;
// A payload is counted with the length of its JPEG part and, before that part, the quality.
constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kQualityBytes = 1;

// The pixel 0x112233 becomes the word 0x332211FF, which a little-endian machine stores as FF 11 22
// 33.
CFlashTileCoder::ArgbBlock ExtractBlockArgb(const FrameView& picture, Point corner) {
    BlockPixels pixels;
    for (int y = 0; y < kSide; ++y)
        ReadPixelRow(picture, corner.x, corner.y + y, {&pixels[y * kSide], kSide});
    // The bytes of these words lie in memory from the lowest up.
    for (std::uint32_t& pixel : pixels)
        pixel = 0xFF | (pixel >> 8 & 0xFF00) | (pixel & 0xFF00) << 8 | pixel << 24;
    return std::bit_cast<CFlashTileCoder::ArgbBlock>(pixels);
}

// Clips only on the right and at the bottom, so the corner itself must lie in the picture. With a
// width of 100, a corner at x = 96 leaves 4 columns.
Rect PartInside(const FrameView& picture, Point corner) {
    return {0, 0, std::min(kMacroSide, picture.width - corner.x),
            std::min(kMacroSide, picture.height - corner.y)};
}

/// Black outside the picture.
MacroblockPixels ExtractMacroblock(const FrameView& picture, Point corner) {
    const Rect inside = PartInside(picture, corner);
    MacroblockPixels pixels{};
    for (int y = 0; y < inside.bottom; ++y)
        ReadPixelRow(picture, corner.x, corner.y + y,
                     std::span(pixels).subspan(y * kMacroSide, inside.right));
    return pixels;
}

/// The number of brightness levels. A gradient counts as having the most that is still flat.
int IsFlatMacroblock(const MacroblockPixels& pixels, const Rect& inside) {
    std::array<std::uint8_t, 256> seen{};
    int largestStep = 0;
    // The walk starts with this pixel, so its first step is zero. Later the last pixel of a row is
    // compared with the first of the row above.
    std::uint32_t previous = pixels[(inside.bottom - 1) * kMacroSide];
    for (int y = inside.bottom - 1; y >= 0; --y) {
        for (const std::uint32_t pixel : std::span(pixels).subspan(y * kMacroSide, inside.right)) {
            seen[(Red(pixel) + Green(pixel) + Blue(pixel)) / 3] = 1;
            // One edge settles the question, but the levels must still be counted to the end.
            if (largestStep >= kLeastEdgeStep) continue;
            largestStep =
                std::max({largestStep, std::abs(Red(pixel) - Red(previous)),
                          std::abs(Green(pixel) - Green(previous)), std::abs(Blue(pixel) - Blue(previous))});
            previous = pixel;
        }
    }
    const int levels = std::accumulate(seen.begin(), seen.end(), 0);
    // A gradient of 5 levels counts as 24: lossless on its own, JPEG beside JPEG. A single colour
    // stays at 1 and is lossless everywhere.
    return levels > 1 && largestStep < kLeastEdgeStep ? std::max(levels, kMostLevels) : levels;
}

bool IsNew(const CBlockCache::Lookup& lookup) {
    return lookup.found == Found::Nowhere;
}

}  // namespace

std::size_t CFlashTileCoder::EncodeTileForFlash(const FrameView& picture, const Rect& box, bool videoMode,
                                                FlashStrip& strip) {
    const std::size_t sizeBefore = strip.jpegScan.size() + strip.lossless.size();
    m_codes.clear();
    m_ids.clear();
    m_rawBlocks.clear();
    m_jpegCells = 0;
    // In video mode each column starts as if JPEG stood above, which lowers the limit from the
    // first row on, except in column 0.
    m_columnHasJpeg.assign(CMacroblock::CountIn(box.Width()), videoMode);
    m_blockCoder.SetOutput(strip.jpegScan);

    for (int y = box.top; y < box.bottom; y += kMacroSide) {
        m_previousWasJpeg = false;
        for (int x = box.left; x < box.right; x += kMacroSide)
            m_codes.push_back(CodeMacroblock(picture, CMacroblock(box, {x, y})));
    }
    // Unchanged macroblocks write nothing, so the strip is still untouched here.
    if (std::ranges::all_of(m_codes, [](std::uint8_t code) { return code == kUnchanged; })) return 0;

    if (m_jpegCells > 0) {
        m_blockCoder.Finish();
        strip.jpegCells += m_jpegCells + 1;
    }
    BuildControlPixels(box);
    // A sync flush brings out all bytes of this tile yet leaves the stream open for the next, so
    // the size below is exact.
    m_zs.Deflate(m_controlPixels, CZStream::Flush::Sync, strip.lossless);
    if (!m_rawBlocks.empty()) m_zs.Deflate(m_rawBlocks, CZStream::Flush::Sync, strip.lossless);
    // Both parts are whole groups. Control data of 64 bytes and two new blocks of 256 make 576 /
    // 32 = 18.
    strip.groups += static_cast<int>((m_controlPixels.size() + m_rawBlocks.size()) / kGroupBytes);

    const std::size_t added = strip.jpegScan.size() + strip.lossless.size() - sizeBefore;
    return kLengthBytes + (m_jpegCells > 0 ? kQualityBytes : 0) + added;
}

std::uint8_t CFlashTileCoder::CodeMacroblock(const FrameView& picture, const CMacroblock& macroblock) {
    macroblock.PrefetchOneBelow(picture);
    std::array<ArgbBlock, CMacroblock::kMostBlocks> blocks;
    std::array<CBlockCache::Lookup, CMacroblock::kMostBlocks> storage;
    const auto lookups = std::span(storage).first(macroblock.BlockCount());
    for (int i = 0; i < macroblock.BlockCount(); ++i) {
        blocks[i] = ExtractBlockArgb(picture, macroblock.Block(i));
        lookups[i] = m_cache.LookupBlock(blocks[i], macroblock.Block(i));
    }
    if (std::ranges::all_of(lookups, [](const auto& lookup) { return lookup.found == Found::InPlace; }))
        return kUnchanged;

    // Without a new block, ids alone describe the macroblock, and JPEG is not considered.
    if (std::ranges::any_of(lookups, IsNew)) {
        const MacroblockPixels pixels = ExtractMacroblock(picture, macroblock.Corner());
        if (ChooseJpeg(IsFlatMacroblock(pixels, PartInside(picture, macroblock.Corner())),
                       macroblock.Column()))
            return CodeJpeg(pixels, lookups, blocks);
    }
    return CodeLossless(lookups, blocks);
}

// Ten levels stay lossless with JPEG on one side, where 12 are allowed, but become JPEG with it
// both to the left and above, where 8 are. In column 0 JPEG above alone does not lower the limit.
bool CFlashTileCoder::ChooseJpeg(int levels, int column) {
    int most = kMostLevels;
    if (m_previousWasJpeg) {
        most = m_columnHasJpeg[column] ? kMostLevelsAmidJpeg : kMostLevelsBesideJpeg;
    } else if (m_columnHasJpeg[column] && column > 0) {
        most = kMostLevelsBesideJpeg;
    }
    m_previousWasJpeg = levels > most;
    if (m_previousWasJpeg) m_columnHasJpeg[column] = true;
    return m_previousWasJpeg;
}

std::uint8_t CFlashTileCoder::CodeJpeg(const MacroblockPixels& pixels, Lookups lookups,
                                       std::span<const ArgbBlock> blocks) {
    m_blockCoder.EncodeMcu(pixels);
    ++m_jpegCells;
    std::uint8_t code = kJpeg;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        if (!IsNew(lookups[i])) continue;
        // New blocks 0 and 2 give 0x60 | 0x08 | 0x02 = 0x6A.
        code |= kFirstBlockIsNew >> i;
        if (IsStriped(std::bit_cast<BlockPixels>(blocks[i]))) m_cache.Withdraw(lookups[i].id);
    }
    return code;
}

// With blocks 0 and 3 cached the code is 0x20 | 0x04 = 0x24. Their ids and the raw blocks 1 and 2
// follow in block order, as nothing else tells which is whose.
std::uint8_t CFlashTileCoder::CodeLossless(Lookups lookups, std::span<const ArgbBlock> blocks) {
    std::uint8_t code = 0;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        if (IsNew(lookups[i])) {
            CByteWriter(m_rawBlocks).Append(blocks[i]);
        } else {
            code |= kFirstBlockIsCached >> i;
            CByteWriter(m_ids).U16Be(lookups[i].id);
        }
    }
    return code;
}

/// Two bytes go into each pixel, as its green and blue; black pixels fill the last group of eight.
void CFlashTileCoder::BuildControlPixels(const Rect& box) {
    // Pixels take bytes in pairs, so an odd count would make the loop below read past the end. Ids
    // have two bytes each and need no filling.
    m_codes.resize(RoundUp<std::size_t>(m_codes.size(), 2));
    // Doubled because only half of a pixel's bytes carry data. Six codes and two ids give 2 * (6 +
    // 6 + 4) = 32, one group; a third id makes 36, rounded up to 64.
    const std::size_t size = RoundUp(2 * (kControlHeaderBytes + m_codes.size() + m_ids.size()), kGroupBytes);

    m_controlPixels.clear();
    CByteWriter out(m_controlPixels);
    const auto putPixel = [&](std::size_t green, std::size_t blue) {
        out.U16Be(kOpaqueNoRed).U8(green).U8(blue);
    };
    putPixel(size >> 8, size);
    // Positions and extents count in blocks: a left edge of 240 is written as 30.
    putPixel(box.top / kSide & 0x7F, box.left / kSide);
    putPixel(box.Width() / kSide, box.Height() / kSide);
    for (const Bytes* bytes : {&m_codes, &m_ids}) {
        for (std::size_t i = 0; i < bytes->size(); i += 2) putPixel((*bytes)[i], (*bytes)[i + 1]);
    }
    while (out.Size() < size) putPixel(0, 0);
}
