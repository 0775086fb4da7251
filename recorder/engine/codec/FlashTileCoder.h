#pragma once

#include "recorder/engine/codec/BlockCache.h"
#include "recorder/engine/codec/CodedTile.h"
#include "recorder/engine/codec/JpegBlockCoder.h"
#include "recorder/engine/codec/ZStream.h"

/// Codes boxes for the player movie of SWF recordings, which can read nothing but pixels: a box becomes
/// control data dressed as pixels and new 8 x 8 blocks in a lossless bitmap, and cells in a JPEG bitmap.
class CFlashTileCoder {
public:
    /// 8 x 8 pixels of the bytes 255, red, green, blue; the top row first.
    using ArgbBlock = std::array<std::uint8_t, 256>;

    CFlashTileCoder(CBlockCache& cache, CJpegBlockCoder& blockCoder, CZStream& zs)
        : m_cache(cache), m_blockCoder(blockCoder), m_zs(zs) {}

    /// Gives the size of the tile's payload, 0 when nothing in the box changed.
    std::size_t EncodeTileForFlash(const FrameView& picture, const Rect& box, bool videoMode,
                                   FlashStrip& strip);

private:
    using Lookups = std::span<const CBlockCache::Lookup>;

    std::uint8_t CodeMacroblock(const FrameView& picture, const CMacroblock& macroblock);
    bool ChooseJpeg(int levels, int column);
    std::uint8_t CodeJpeg(const MacroblockPixels& pixels, Lookups lookups, std::span<const ArgbBlock> blocks);
    std::uint8_t CodeLossless(Lookups lookups, std::span<const ArgbBlock> blocks);
    void BuildControlPixels(const Rect& box);

    CBlockCache& m_cache;
    CJpegBlockCoder& m_blockCoder;
    CZStream& m_zs;

    // Of the tile being coded.
    Bytes m_codes;
    Bytes m_ids;
    Bytes m_rawBlocks;
    Bytes m_controlPixels;
    int m_jpegCells = 0;
    std::vector<bool> m_columnHasJpeg;
    bool m_previousWasJpeg = false;
};
