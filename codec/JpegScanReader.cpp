#include "codec/JpegScanReader.h"

#include "shared/ByteWriter.h"

namespace {

constexpr int kSide = kzs2::kMacroblockSize;
constexpr std::size_t kRoomForTables = 1024;
constexpr std::uint8_t kEndOfImage[] = {0xFF, 0xD9};

// clang-format off
constexpr std::uint8_t kFrameAndScanHeaders[] = {
    0xFF, 0xC0, 0, 17,                           // a baseline frame
    8, 0xFF, 0xD0, 0, kSide,                     // of 8 bits, as high as libjpeg allows, one MCU wide,
    3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,       // with Y, Cb and Cr at 4:2:0;
    0xFF, 0xDA, 0, 12,                           // one scan
    3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};     // of all components and all coefficients
// clang-format on

[[noreturn]] void Escape(j_common_ptr jpeg) {
    std::longjmp(*static_cast<std::jmp_buf*>(jpeg->client_data), 1);
}

/// libjpeg only warns of corrupt data, and goes on with grey.
void EscapeOnWarning(j_common_ptr jpeg, int level) {
    if (level < 0) Escape(jpeg);
}

}  // namespace

/// libjpeg reports an error by jumping out of `calls`, which therefore must own nothing.
template <typename Calls>
bool CJpegScanReader::Try(const Calls& calls) {
    if (setjmp(m_escape) != 0) return false;
    calls();
    return true;
}

CJpegScanReader::CJpegScanReader() {
    m_reader.err = jpeg_std_error(&m_errors);
    m_reader.client_data = &m_escape;
    m_errors.error_exit = Escape;
    m_errors.emit_message = EscapeOnWarning;
    if (Try([this] { jpeg_create_decompress(&m_reader); })) BuildHeaders();
}

/// The tables are the standard ones, so libjpeg can write them itself.
void CJpegScanReader::BuildHeaders() {
    m_file.resize(kRoomForTables);
    unsigned char* buffer = m_file.data();
    unsigned long size = m_file.size();
    jpeg_compress_struct writer{.err = &m_errors, .client_data = &m_escape};
    const bool written = Try([&] {
        jpeg_create_compress(&writer);
        jpeg_mem_dest(&writer, &buffer, &size);
        writer.in_color_space = JCS_YCbCr;
        jpeg_set_defaults(&writer);
        jpeg_set_quality(&writer, kzs2::kJpegQuality, TRUE);
        jpeg_write_tables(&writer);
    });
    jpeg_destroy_compress(&writer);
    if (!written) return;
    m_file.resize(size - sizeof kEndOfImage);
    m_headerBytes = CByteWriter(m_file).Append(kFrameAndScanHeaders).Size();
}

bool CJpegScanReader::Begin(ByteView scan) {
    if (m_headerBytes == 0) return false;
    m_file.resize(m_headerBytes);
    CByteWriter(m_file).Append(scan).Append(kEndOfImage);
    return Try([this] {
        jpeg_abort_decompress(&m_reader);
        jpeg_mem_src(&m_reader, m_file.data(), m_file.size());
        jpeg_read_header(&m_reader, TRUE);
        m_reader.raw_data_out = TRUE;
        jpeg_start_decompress(&m_reader);
    });
}

std::optional<LossyMacroblock> CJpegScanReader::Next() {
    JSAMPROW rows[3][kSide];
    for (int y = 0; y < kSide; ++y) rows[0][y] = m_luma[y];
    for (int y = 0; y < kSide / 2; ++y) {
        rows[1][y] = m_chroma[0][y];
        rows[2][y] = m_chroma[1][y];
    }
    JSAMPARRAY planes[] = {rows[0], rows[1], rows[2]};
    if (!Try([&] { jpeg_read_raw_data(&m_reader, planes, kSide); })) return std::nullopt;
    return LossyMacroblock{&m_luma[0][0], &m_chroma[0][0][0], &m_chroma[1][0][0], kSide, kSide / 2};
}
