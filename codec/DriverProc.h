#pragma once

// The interface of KZS1.so, the KZS2 decoder. A host loads the library by name, looks up "DriverProc"
// and sends it messages. One thread at a time uses an instance; instances share nothing.

#include <cstddef>
#include <cstdint>

/// No parameters. Answers the new instance's id, or 0.
constexpr unsigned DRV_OPEN = 3;
/// No parameters. Ends the instance.
constexpr unsigned DRV_CLOSE = 4;
/// Parameter 1 points to the input BITMAPINFOHEADER, parameter 2 to the output one, whose biWidth,
/// biHeight and biBitCount (16, 24 or 32) count. It may be sent again to change the output's depth;
/// as long as the size stays the same, decoding goes on where it was.
constexpr unsigned ICM_DECOMPRESS_BEGIN = 0x400C;
/// Parameter 1 points to an ICDECOMPRESS. ICERR_OK means that the whole output frame was written; an
/// empty sample repeats the last frame. After a bad sample all are refused until the next key frame.
constexpr unsigned ICM_DECOMPRESS = 0x400D;

constexpr std::intptr_t ICERR_OK = 0;
constexpr std::intptr_t ICERR_UNSUPPORTED = -1;
constexpr std::intptr_t ICERR_BADFORMAT = -2;
constexpr std::intptr_t ICERR_MEMORY = -3;
constexpr std::intptr_t ICERR_BADPARAM = -6;
constexpr std::intptr_t ICERR_ERROR = -100;

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    /// Positive: the bottom row comes first in memory. Negative: the top row.
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    /// 16: 5-5-5, red highest. 24: blue, green, red. 32: the same and a byte without meaning.
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct ICDECOMPRESS {
    std::uint32_t dwFlags = 0;
    /// Its biSizeImage is the length of the sample.
    const BITMAPINFOHEADER* lpbiInput = nullptr;
    const void* lpInput = nullptr;
    const BITMAPINFOHEADER* lpbiOutput = nullptr;
    /// Room for the begun height in rows of BitmapStride() bytes.
    void* lpOutput = nullptr;
    std::uint32_t ckid = 0;
};

constexpr std::size_t BitmapStride(int width, int bitCount) {
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

/// `driverId` is 0 for DRV_OPEN and its answer afterwards; `driver` is always null.
extern "C" __attribute__((visibility("default"))) std::intptr_t DriverProc(std::intptr_t driverId,
                                                                           void* driver, unsigned message,
                                                                           std::intptr_t parameter1,
                                                                           std::intptr_t parameter2);

using DriverEntry = decltype(&DriverProc);
