/*
 * Decodes a tile payload: an optional JPEG scan, then deflated control data with an expected id,
 * two-bit codes and their operands. Read() checks and unpacks these, then walks the tile by
 * macroblock and by block within it. Each code takes its block from memory, the operands, the JPEG
 * scan or the video picture, and the block is drawn at once.
 */
#include "codec/TileReader.h"

namespace {

constexpr int kSide = kzs2::kBlockSize;
constexpr int kMacroSide = kzs2::kMacroblockSize;
constexpr std::size_t kFieldBytes = 2;

}  // namespace

/// How far the reading of one payload has come.
struct CTileReader::Tile {
    ByteView codes;
    CByteReader operands;
    bool hasJpeg = false;
    std::size_t codesRead = 0;
    Point macroblock;
    /// Fetched at the macroblock's first lossy code.
    std::optional<LossyMacroblock> lossy;

    kzs2::Code NextCode() {
        const std::size_t index = codesRead++;
        // The first code sits in the highest bits: code 5 is read from byte 1 with a shift of 4.
        const int shift = 6 - 2 * static_cast<int>(index % kzs2::kCodesPerByte);
        return static_cast<kzs2::Code>(codes[index / kzs2::kCodesPerByte] >> shift & 3);
    }
};

CTileReader::CTileReader(CDecodedScreen& screen, const CVideoReader& video)
    : m_screen(screen), m_video(video), m_memory(screen.Bounds().Width(), screen.Bounds().Height()) {}

void CTileReader::Reset() {
    m_memory.Clear();
    m_inflater.Reset();
}

bool CTileReader::Read(const Rect& box, ByteView payload) {
    const int columns = kzs2::BlocksIn(box.Width()), rows = kzs2::BlocksIn(box.Height());
    // The box is grown to whole blocks, and the result must lie within the screen, which is itself
    // made of whole blocks.
    const Rect area{box.left, box.top, box.left + columns * kSide, box.top + rows * kSide};
    if (box.IsEmpty() || area.left % kMacroSide != 0 || area.top % kMacroSide != 0) return false;
    if (area.Intersected(m_screen.Bounds()) != area) return false;

    CByteReader parts(payload);
    // A length that is too small wraps round and fails the reader.
    const ByteView scan = parts.Take(parts.U16Le() - kFieldBytes);
    if (!parts.Ok() || (!scan.empty() && !m_jpeg.Begin(scan))) return false;

    // The limit below fits a tile in which every block is new. A 16 x 16 tile has 4 blocks, so 2
    // bytes of id, 1 byte of codes and 4 blocks.
    const std::size_t blocks = columns * rows;
    const std::size_t codeBytes = (blocks + kzs2::kCodesPerByte - 1) / kzs2::kCodesPerByte;
    const auto control =
        m_inflater.Inflate(parts.Rest(), kFieldBytes + codeBytes + blocks * sizeof(kzs2::Block));
    if (!control) return false;

    CByteReader in(*control);
    // The id that the next added block will get must match, or later references would show wrong
    // blocks.
    const bool inStep = in.U16Le() == m_memory.NextId();
    const ByteView codes = in.Take(codeBytes);
    if (!in.Ok() || !inStep) return false;

    Tile tile{.codes = codes, .operands = in, .hasJpeg = !scan.empty()};
    for (int y = area.top; y < area.bottom; y += kMacroSide) {
        for (int x = area.left; x < area.right; x += kMacroSide) {
            if (!ReadMacroblock(tile, area.Intersected({x, y, x + kMacroSide, y + kMacroSide}))) return false;
        }
    }
    // Operands that ran short are noticed here, after blocks have been drawn; bytes left over fail
    // too.
    return tile.operands.Ok() && tile.operands.Remaining() == 0;
}

bool CTileReader::ReadMacroblock(Tile& tile, const Rect& area) {
    tile.macroblock = {area.left, area.top};
    // Otherwise this macroblock would show the samples of the one before.
    tile.lossy.reset();
    // Counts only blocks inside the tile. In a tile one block wide, number 1 is the lower block,
    // yet it takes the upper right sub-block.
    int number = 0;
    for (int y = area.top; y < area.bottom; y += kSide) {
        for (int x = area.left; x < area.right; x += kSide) {
            if (!ReadBlock(tile, {x, y}, number++)) return false;
        }
    }
    return true;
}

bool CTileReader::ReadBlock(Tile& tile, Point corner, int number) {
    const kzs2::Code code = tile.NextCode();
    if (code != kzs2::Code::Lossy) {
        const kzs2::Block* block = ReadExactBlock(code, tile.operands, corner);
        if (block) m_screen.Draw(corner, *block);
        return block != nullptr;
    }

    // The scan yields macroblocks in order, so Next() must run once for each macroblock with a
    // lossy code and not for others. Video is looked up by position.
    if (!tile.lossy) tile.lossy = tile.hasJpeg ? m_jpeg.Next() : m_video.At(tile.macroblock);
    if (!tile.lossy) return false;
    const kzs2::Block block = tile.lossy->SubBlock(number);
    // Blocks of video pass by without a trace.
    if (tile.hasJpeg) m_memory.Add(corner, block);
    m_screen.Draw(corner, block);
    return true;
}

// The operand is a two-byte id, a one-byte slot or a whole block. Null means a reference to
// something not filled yet.
const kzs2::Block* CTileReader::ReadExactBlock(kzs2::Code code, CByteReader& operands, Point corner) {
    if (code == kzs2::Code::Cached) return m_memory.ById(corner, operands.U16Le());
    if (code == kzs2::Code::Recent) return m_memory.BySlot(corner, operands.U8());
    kzs2::Block block{};
    std::ranges::copy(operands.Take(block.size()), block.begin());
    return m_memory.Add(corner, block);
}
