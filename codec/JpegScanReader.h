#pragma once

#include <csetjmp>
#include <cstdio>
#include <optional>

// jpeglib.h needs FILE before it.
#include <jpeglib.h>

#include "codec/LossyMacroblock.h"
#include "shared/Bytes.h"

/// Reads a tile's bare scan data with libjpeg, by making it the body of a JPEG file one macroblock wide.
class CJpegScanReader {
public:
    CJpegScanReader();
    CJpegScanReader(const CJpegScanReader&) = delete;
    CJpegScanReader& operator=(const CJpegScanReader&) = delete;
    ~CJpegScanReader() { jpeg_destroy_decompress(&m_reader); }

    [[nodiscard]] bool Begin(ByteView scan);
    /// Valid until the next call; nothing when the data is corrupt or has run out.
    std::optional<LossyMacroblock> Next();

private:
    template <typename Calls>
    bool Try(const Calls& calls);
    void BuildHeaders();

    jpeg_error_mgr m_errors{};
    std::jmp_buf m_escape{};
    jpeg_decompress_struct m_reader{};
    Bytes m_file;
    std::size_t m_headerBytes = 0;
    std::uint8_t m_luma[kzs2::kMacroblockSize][kzs2::kMacroblockSize]{};
    std::uint8_t m_chroma[2][kzs2::kBlockSize][kzs2::kBlockSize]{};
};
