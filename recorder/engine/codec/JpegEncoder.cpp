#include "recorder/engine/codec/JpegEncoder.h"

#include "recorder/engine/codec/JpegScanWriter.h"
#include "recorder/engine/codec/PixelRow.h"
#include "shared/ByteWriter.h"

namespace {

constexpr int kBestQuality = 100;
constexpr int kLargestSide = 0xFFFF;
constexpr int kBlockSide = 8;
constexpr int kMcuSide = 16;
constexpr std::array kTables = {JpegTable::Luminance, JpegTable::Chrominance};

enum Marker : std::uint16_t {
    kStartOfFrame = 0xFFC0,
    kHuffmanTable = 0xFFC4,
    kStartOfImage = 0xFFD8,
    kEndOfImage = 0xFFD9,
    kStartOfScan = 0xFFDA,
    kQuantTable = 0xFFDB,
    kApplication0 = 0xFFE0,
};

CByteWriter& BeginSegment(Marker marker, std::size_t bodyBytes, CByteWriter& out) {
    return out.U16Be(marker).U16Be(2 + bodyBytes);
}

void WriteJfifSegment(CByteWriter& out) {
    constexpr int kVersion = 0x0101;
    constexpr int kDotsPerInch = 1;
    constexpr int kDensity = 300;
    constexpr int kNoThumbnail = 0;
    BeginSegment(kApplication0, 14, out).FixedText("JFIF", 5).U16Be(kVersion);
    out.U8(kDotsPerInch).U16Be(kDensity).U16Be(kDensity).U16Be(kNoThumbnail);
}

void WriteQuantSegment(JpegTable table, int quality, CByteWriter& out) {
    const JpegQuantTable values = ScaledQuantTable(table, quality);
    BeginSegment(kQuantTable, 1 + values.size(), out).U8(static_cast<int>(table));
    for (const int place : kJpegZigzag) out.U8(values[place]);
}

void WriteFrameSegment(int width, int height, CByteWriter& out) {
    constexpr int kPrecision = 8;
    // Their count, then the id, the sampling factors and the quantisation table of each.
    constexpr std::uint8_t kComponents[] = {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    BeginSegment(kStartOfFrame, 5 + sizeof kComponents, out).U8(kPrecision).U16Be(height).U16Be(width);
    out.Append(kComponents);
}

void WriteHuffmanSegment(int classAndId, const JpegHuffmanSpec& spec, CByteWriter& out) {
    BeginSegment(kHuffmanTable, 1 + spec.counts.size() + spec.symbols.size(), out).U8(classAndId);
    out.Append(spec.counts).Append(spec.symbols);
}

void WriteScanSegment(CByteWriter& out) {
    // Three components with their Huffman tables; coefficients 0 to 63, at full precision.
    constexpr std::uint8_t kScan[] = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    BeginSegment(kStartOfScan, sizeof kScan, out).Append(kScan);
}

// Samples around 0, from factors in 16.16 fixed point.
constexpr int kHalf = 1 << 15;

int Luminance(std::uint32_t rgb) {
    return ((19595 * Red(rgb) + 38470 * Green(rgb) + 7471 * Blue(rgb) + kHalf) >> 16) - 128;
}

int BlueChroma(std::uint32_t rgb) {
    return (32768 * Blue(rgb) - 11059 * Red(rgb) - 21709 * Green(rgb) + kHalf - 1) >> 16;
}

int RedChroma(std::uint32_t rgb) {
    return (32768 * Red(rgb) - 27439 * Green(rgb) - 5329 * Blue(rgb) + kHalf - 1) >> 16;
}

using McuRow = std::array<std::uint32_t, kMcuSide>;

/// Beyond the picture, its last column and its last row repeat.
McuRow ReadMcuRow(const FrameView& picture, int left, int y) {
    McuRow row;
    const int inside = std::min(kMcuSide, picture.width - left);
    ReadPixelRow(picture, left, std::min(y, picture.height - 1), std::span(row).first(inside));
    std::fill(row.begin() + inside, row.end(), row[inside - 1]);
    return row;
}

/// Each 2 x 2 group has the colour of its top-left pixel.
void ConvertMcu(const FrameView& picture, int left, int top, JpegMcu& mcu) {
    constexpr int kCb = 4;
    constexpr int kCr = 5;
    for (int y = 0; y < kMcuSide; ++y) {
        const McuRow row = ReadMcuRow(picture, left, top + y);
        const int leftBlock = y / kBlockSide * 2;
        const int start = y % kBlockSide * kBlockSide;
        for (int x = 0; x < kBlockSide; ++x) {
            mcu[leftBlock][start + x] = Luminance(row[x]);
            mcu[leftBlock + 1][start + x] = Luminance(row[kBlockSide + x]);
        }
        for (int x = 0; x < kBlockSide && y % 2 == 0; ++x) {
            mcu[kCb][y / 2 * kBlockSide + x] = BlueChroma(row[2 * x]);
            mcu[kCr][y / 2 * kBlockSide + x] = RedChroma(row[2 * x]);
        }
    }
}

void WriteScan(const FrameView& picture, int quality, Bytes& out) {
    CJpegScanWriter scan;
    scan.SetQuality(quality, DivisorRounding::Nearest);
    scan.SetOutput(out);
    JpegMcu mcu;
    for (int top = 0; top < picture.height; top += kMcuSide) {
        for (int left = 0; left < picture.width; left += kMcuSide) {
            ConvertMcu(picture, left, top, mcu);
            scan.EncodeMcu(mcu);
        }
    }
    if (scan.PendingBits() > 0) scan.JpegPutBits(0xFF, 8 - scan.PendingBits());
}

}  // namespace

void CJpegEncoder::SetQuality(int quality) {
    m_nQuality = quality < 0 ? kBestQuality : quality;
}

bool CJpegEncoder::Encode(const FrameView& picture, Bytes& out) const {
    const auto [shorter, longer] = std::minmax(picture.width, picture.height);
    if (!picture.top || shorter <= 0 || longer > kLargestSide) return false;
    WriteHeaders(picture.width, picture.height, out);
    WriteScan(picture, m_nQuality, out);
    CByteWriter(out).U16Be(kEndOfImage);
    return true;
}

void CJpegEncoder::WriteHeaders(int width, int height, Bytes& out) const {
    constexpr int kAcClass = 0x10;
    CByteWriter headers(out);
    headers.U16Be(kStartOfImage);
    WriteJfifSegment(headers);
    for (const JpegTable table : kTables) WriteQuantSegment(table, m_nQuality, headers);
    WriteFrameSegment(width, height, headers);
    for (const JpegTable table : kTables) {
        WriteHuffmanSegment(static_cast<int>(table), DcHuffmanSpec(table), headers);
        WriteHuffmanSegment(kAcClass | static_cast<int>(table), AcHuffmanSpec(table), headers);
    }
    WriteScanSegment(headers);
}
