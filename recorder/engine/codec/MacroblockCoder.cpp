#include "recorder/engine/codec/MacroblockCoder.h"

#include <optional>

#include "recorder/engine/codec/VideoRegion.h"
#include "shared/ByteWriter.h"

namespace {

/// A macroblock with more is photographic.
constexpr int kMostLevelsOfDrawing = 24;

// The sharp steps that a macroblock with few levels may have and still carry on the video next to it.
constexpr int kStepsInsideVideo = 6;
constexpr int kStepsAtLeftEdge = 4;
constexpr int kStepsBelowVideo = 2;

}  // namespace

const CodedBlocks& CMacroblockCoder::CodeMacroblocks32(const FrameView& picture, const Rect& box,
                                                       CVideoRegion* video) {
    m_coded.box = box;
    m_coded.codes.clear();
    m_coded.payload.clear();
    m_coded.mcus.clear();
    m_coded.rows.clear();
    m_aboveIsVideo.assign(CMacroblock::CountIn(box.Width()), true);

    for (int y = box.top; y < box.bottom; y += kzs2::kMacroblockSize) {
        MarkRow();
        m_previousWasVideo = false;
        for (int x = box.left; x < box.right; x += kzs2::kMacroblockSize) {
            const CMacroblock macroblock(box, {x, y});
            const CMacroblockSamples samples(picture, macroblock);
            if (video) {
                CodeInVideoMode(macroblock, samples, *video);
            } else {
                CodeStill(macroblock, samples);
            }
        }
    }
    MarkRow();
    return m_coded;
}

void CMacroblockCoder::MarkRow() {
    m_coded.rows.push_back(
        {m_coded.codes.size(), m_coded.payload.size(), m_coded.mcus.size(), m_cache.Position()});
}

void CMacroblockCoder::CodeStill(const CMacroblock& macroblock, const CMacroblockSamples& samples) {
    // Found out only when there is a new block, which most macroblocks do not have.
    std::optional<bool> photographic;
    bool needsMcu = false;
    for (int i = 0; i < macroblock.BlockCount(); ++i) {
        const CBlockCache::Lookup lookup = m_cache.LookupBlock(samples.Block(i), macroblock.Block(i));
        if (lookup.found != CBlockCache::Found::Nowhere) {
            AddReference(lookup);
            continue;
        }
        if (!photographic) photographic = samples.CountLevels() > kMostLevelsOfDrawing;
        const bool lossy = *photographic && !IsStriped(samples.Block(i));
        m_coded.codes.push_back(lossy ? kzs2::Code::Lossy : kzs2::Code::Raw);
        if (!lossy) CByteWriter(m_coded.payload).Append(samples.Block(i));
        needsMcu |= lossy;
    }
    if (needsMcu) m_coded.mcus.push_back(samples.BuildMcu());
}

void CMacroblockCoder::CodeInVideoMode(const CMacroblock& macroblock, const CMacroblockSamples& samples,
                                       CVideoRegion& video) {
    const int column = macroblock.Column();
    const bool isVideo = BelongsToVideo(column, samples);
    if (isVideo) {
        m_coded.codes.insert(m_coded.codes.end(), macroblock.BlockCount(), kzs2::Code::Lossy);
        video.PutYuvMacroblock(samples.BuildMcu(), macroblock.Corner(), m_aboveIsVideo[column]);
    } else {
        // It has too few levels for JPEG, so the tile stays without JPEG data, as video mode needs.
        CodeStill(macroblock, samples);
        if (m_previousWasVideo) video.PutYuvBlock(samples.BuildMcu(), macroblock.Corner());
    }
    m_aboveIsVideo[column] = m_previousWasVideo = isVideo;
}

bool CMacroblockCoder::BelongsToVideo(int column, const CMacroblockSamples& samples) const {
    const bool aboveIsVideo = m_aboveIsVideo[column];
    const bool besideVideo = aboveIsVideo || m_previousWasVideo;
    const int steps = besideVideo ? samples.CountSharpSteps() : 0;
    if (besideVideo && steps == 0) return true;

    const int levels = samples.CountLevels();
    if (levels > kMostLevelsOfDrawing) return true;
    if (!aboveIsVideo || levels == 2 || levels == 3) return false;
    if (m_previousWasVideo) return steps <= kStepsInsideVideo;
    return steps <= (column == 0 ? kStepsAtLeftEdge : kStepsBelowVideo);
}

void CMacroblockCoder::AddReference(const CBlockCache::Lookup& lookup) {
    if (lookup.found == CBlockCache::Found::InCache) {
        m_coded.codes.push_back(kzs2::Code::Cached);
        CByteWriter(m_coded.payload).U16Le(lookup.id);
    } else {
        m_coded.codes.push_back(kzs2::Code::Recent);
        m_coded.payload.push_back(lookup.slot);
    }
}
