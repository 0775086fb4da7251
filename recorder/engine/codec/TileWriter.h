#pragma once

#include "recorder/engine/codec/CodedTile.h"
#include "recorder/engine/codec/MacroblockCoder.h"
#include "recorder/engine/codec/ZStream.h"

/// Turns coded blocks into KZS2 tile payloads. The cache has taken the blocks in by now, so all of them
/// must go out: a box that is too much for one record is halved until its bands fit.
class CTileWriter {
public:
    CTileWriter(CJpegBlockCoder& blockCoder, CZStream& zs) : m_blockCoder(blockCoder), m_zs(zs) {}

    /// Valid until the next call.
    std::span<const CodedTile> Write(const CodedBlocks& coded);

private:
    using RowStart = CodedBlocks::RowStart;

    void WriteRows(const CodedBlocks& coded, int first, int end);
    void WriteJpegPart(std::span<const CJpegBlockCoder::McuBlocks> mcus, Bytes& payload);
    void BuildControlStream(const CodedBlocks& coded, const RowStart& from, const RowStart& to);
    bool DeflateIfItFits(Bytes& payload);

    CJpegBlockCoder& m_blockCoder;
    CZStream& m_zs;
    Bytes m_control;
    /// Only the first m_count are in use; the others are kept for their buffers.
    std::vector<CodedTile> m_tiles;
    std::size_t m_count = 0;
};
