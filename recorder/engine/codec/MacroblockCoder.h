#pragma once

#include "recorder/engine/codec/BlockCache.h"
#include "recorder/engine/codec/MacroblockSamples.h"

class CVideoRegion;

/// How each block of a box is to be sent. Any run of its macroblock rows can be made into a tile payload.
struct CodedBlocks {
    /// Where a macroblock row begins in each of the lists.
    struct RowStart {
        std::size_t code = 0;
        std::size_t payload = 0;
        std::size_t mcu = 0;
        std::uint16_t cachePosition = 0;
    };

    Rect box;
    std::vector<kzs2::Code> codes;
    /// What follows the codes: blocks, cache ids and slot numbers.
    Bytes payload;
    /// The macroblocks that go into JPEG data.
    std::vector<CJpegBlockCoder::McuBlocks> mcus;
    /// One more than there are rows.
    std::vector<RowStart> rows;
};

/// Chooses the KZS2 code of each block, which the cache takes note of.
class CMacroblockCoder {
public:
    explicit CMacroblockCoder(CBlockCache& cache) : m_cache(cache) {}

    /// `video` takes the photographic macroblocks in video mode, and is null otherwise. The result is valid
    /// until the next call.
    const CodedBlocks& CodeMacroblocks32(const FrameView& picture, const Rect& box, CVideoRegion* video);

private:
    void MarkRow();
    void CodeStill(const CMacroblock& macroblock, const CMacroblockSamples& samples);
    void CodeInVideoMode(const CMacroblock& macroblock, const CMacroblockSamples& samples,
                         CVideoRegion& video);
    bool BelongsToVideo(int column, const CMacroblockSamples& samples) const;
    void AddReference(const CBlockCache::Lookup& lookup);

    CBlockCache& m_cache;
    CodedBlocks m_coded;
    std::vector<bool> m_aboveIsVideo;
    bool m_previousWasVideo = false;
};
