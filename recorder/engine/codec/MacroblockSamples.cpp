#include "recorder/engine/codec/MacroblockSamples.h"

#include <numeric>

namespace {

constexpr int kSide = kzs2::kBlockSize;
constexpr int kChromaSide = kSide / 2;
constexpr int kLargestSoftStep = 120;

int CountSharpStepsAt(const kzs2::Block& block, int distance) {
    std::uint8_t count = 0;
    for (int i = distance; i < kzs2::kLumaBytes; ++i) {
        const std::uint8_t a = block[i], b = block[i - distance];
        count += static_cast<std::uint8_t>(std::max(a, b) - std::min(a, b)) > kLargestSoftStep;
    }
    return count;
}

}  // namespace

CMacroblockSamples::CMacroblockSamples(const FrameView& picture, const CMacroblock& macroblock)
    : m_count(macroblock.BlockCount()) {
    macroblock.PrefetchOneBelow(picture);
    for (int i = 0; i < m_count; ++i)
        m_blocks[i] = CJpegBlockCoder::ConvertBlockAveraged(ExtractBlockBgr24(picture, macroblock.Block(i)));
}

int CMacroblockSamples::CountLevels() const {
    std::array<std::uint8_t, 256> seen{};
    for (int i = 0; i < m_count; ++i) {
        for (const std::uint8_t level : std::span(m_blocks[i]).first<kzs2::kLumaBytes>()) seen[level] = 1;
    }
    return std::accumulate(seen.begin(), seen.end(), 0);
}

int CMacroblockSamples::CountSharpSteps() const {
    int count = 0;
    for (int i = 0; i < m_count; ++i)
        count += CountSharpStepsAt(m_blocks[i], 1) + CountSharpStepsAt(m_blocks[i], kSide);
    return count;
}

CJpegBlockCoder::McuBlocks CMacroblockSamples::BuildMcu() const {
    CJpegBlockCoder::McuBlocks mcu{};
    if (m_count == 1) {
        const std::uint8_t* filler = &m_blocks[0][kzs2::kLumaBytes + 2 * (kChromaSide - 1)];
        mcu[kMcuCb].fill(filler[0]);
        mcu[kMcuCr].fill(filler[1]);
    }
    for (int i = 0; i < m_count; ++i) {
        // Upside down, the upper two sub-blocks change places with the lower two.
        const int place = i ^ 2;
        std::copy_n(m_blocks[i].begin(), kzs2::kLumaBytes, mcu[place].begin());

        const std::uint8_t* chroma = &m_blocks[i][kzs2::kLumaBytes];
        const int corner = (place / 2 * kSide + place % 2) * kChromaSide;
        for (int y = 0; y < kChromaSide; ++y) {
            for (int x = 0; x < kChromaSide; ++x) {
                mcu[kMcuCb][corner + y * kSide + x] = *chroma++;
                mcu[kMcuCr][corner + y * kSide + x] = *chroma++;
            }
        }
    }
    return mcu;
}
