#include "recorder/engine/codec/TileWriter.h"

#include "shared/ByteWriter.h"

namespace {

TileRect Band(const Rect& box, int firstRow, int endRow) {
    return TileRect::From(box.Intersected({box.left, box.top + firstRow * kzs2::kMacroblockSize, box.right,
                                           box.top + endRow * kzs2::kMacroblockSize}));
}

}  // namespace

std::span<const CodedTile> CTileWriter::Write(const CodedBlocks& coded) {
    m_count = 0;
    WriteRows(coded, 0, static_cast<int>(coded.rows.size()) - 1);
    return {m_tiles.data(), m_count};
}

void CTileWriter::WriteRows(const CodedBlocks& coded, int first, int end) {
    if (m_count == m_tiles.size()) m_tiles.emplace_back();
    CodedTile& tile = m_tiles[m_count];
    const RowStart &from = coded.rows[first], &to = coded.rows[end];

    tile.box = Band(coded.box, first, end);
    WriteJpegPart(std::span(coded.mcus).subspan(from.mcu, to.mcu - from.mcu), tile.payload);
    BuildControlStream(coded, from, to);
    if (DeflateIfItFits(tile.payload)) {
        ++m_count;
    } else if (end - first > 1) {
        // No macroblock takes 650 bytes, so this ends at a hundred of them: the widest capture's one row.
        const int middle = (first + end) / 2;
        WriteRows(coded, first, middle);
        WriteRows(coded, middle, end);
    }
}

void CTileWriter::WriteJpegPart(std::span<const CJpegBlockCoder::McuBlocks> mcus, Bytes& payload) {
    payload.clear();
    CByteWriter out(payload);
    out.U16Le(0);
    if (!mcus.empty()) {
        m_blockCoder.SetOutput(payload);
        m_blockCoder.ResetPredictors();
        for (const auto& mcu : mcus) m_blockCoder.EncodeMcuBlocks(mcu);
        m_blockCoder.Finish();
    }
    out.PatchU16Le(0, payload.size());
}

void CTileWriter::BuildControlStream(const CodedBlocks& coded, const RowStart& from, const RowStart& to) {
    m_control.clear();
    CByteWriter(m_control).U16Le(from.cachePosition);
    for (std::size_t i = from.code; i < to.code; i += kzs2::kCodesPerByte) {
        unsigned byte = 0;
        for (std::size_t k = i; k < i + kzs2::kCodesPerByte; ++k)
            byte = byte << 2 | (k < to.code ? static_cast<unsigned>(coded.codes[k]) : 0);
        m_control.push_back(static_cast<std::uint8_t>(byte));
    }
    CByteWriter(m_control).Append(std::span(coded.payload).subspan(from.payload, to.payload - from.payload));
}

/// When it does not, the zlib stream is left as it was.
bool CTileWriter::DeflateIfItFits(Bytes& payload) {
    if (payload.size() + m_zs.Bound(m_control.size()) <= kzs2::kMaxTilePayload) {
        m_zs.Deflate(m_control, CZStream::Flush::Sync, payload);
        return true;
    }
    CZStream trial = m_zs;
    trial.Deflate(m_control, CZStream::Flush::Sync, payload);
    if (payload.size() > kzs2::kMaxTilePayload) return false;
    m_zs = std::move(trial);
    return true;
}
