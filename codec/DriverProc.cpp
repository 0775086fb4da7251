/*
 * Answers a host's messages by passing them to an instance, whose address is the driver id.
 * Begin() checks the output format and creates the decoder, and Decompress() feeds it one sample
 * and renders into the host's buffer. A decompress message therefore needs a successful begin
 * before it.
 */
#include "codec/DriverProc.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "codec/PacketDecoder.h"

namespace {

/// Well above any capture, and low enough that a forged header cannot ask for all memory.
constexpr int kLargestSide = 4096;

class CInstance {
public:
    // A null format leaves the instance as it was, while an unsupported one drops the decoder, so
    // samples are refused until the next good begin.
    std::intptr_t Begin(const BITMAPINFOHEADER* output) {
        if (!output) return ICERR_BADPARAM;
        if (!IsSupported(*output)) {
            m_decoder.reset();
            return ICERR_BADFORMAT;
        }
        const int height = std::abs(output->biHeight);
        // m_frame still describes the previous begin here. It changes only after the allocation,
        // so if that throws, the old decoder and its frame still match.
        if (!m_decoder || output->biWidth != m_frame.width || height != m_frame.height)
            m_decoder = std::make_unique<CPacketDecoder>(output->biWidth, height);
        // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and get a stride of 16.
        const auto stride = static_cast<std::ptrdiff_t>(BitmapStride(output->biWidth, output->biBitCount));
        m_frame = {nullptr, stride, output->biWidth, height, output->biBitCount};
        m_bottomUp = output->biHeight > 0;
        return ICERR_OK;
    }

    std::intptr_t Decompress(const ICDECOMPRESS* request) {
        if (!request || !request->lpbiInput || !request->lpOutput) return ICERR_BADPARAM;
        const std::size_t size = request->lpbiInput->biSizeImage;
        // An empty sample may come without a data pointer.
        if (size > 0 && !request->lpInput) return ICERR_BADPARAM;
        if (!m_decoder) return ICERR_BADFORMAT;
        if (!m_decoder->Decode({static_cast<const std::uint8_t*>(request->lpInput), size}))
            return ICERR_ERROR;

        // The buffer may differ from call to call, so the row pointer is set each time.
        m_frame.top = static_cast<std::uint8_t*>(request->lpOutput);
        m_decoder->Render(m_bottomUp ? m_frame.Flipped() : m_frame);
        return ICERR_OK;
    }

private:
    static bool IsSupported(const BITMAPINFOHEADER& output) {
        const auto fits = [](std::int64_t side) { return side > 0 && side <= kLargestSide; };
        // Widened first, because the lowest 32-bit height has no positive counterpart in 32 bits.
        return fits(output.biWidth) && fits(std::abs(std::int64_t{output.biHeight})) &&
               (output.biBitCount == 16 || output.biBitCount == 24 || output.biBitCount == 32);
    }

    std::unique_ptr<CPacketDecoder> m_decoder;
    FrameView m_frame;
    bool m_bottomUp = true;
};

}  // namespace

std::intptr_t DriverProc(std::intptr_t driverId, void*, unsigned message, std::intptr_t parameter1,
                         std::intptr_t parameter2) try {
    // Handled before the null check below, since no instance exists yet.
    if (message == DRV_OPEN) return reinterpret_cast<std::intptr_t>(new (std::nothrow) CInstance);
    auto* instance = reinterpret_cast<CInstance*>(driverId);
    if (!instance) return ICERR_BADPARAM;

    switch (message) {
    case ICM_DECOMPRESS_BEGIN:
        return instance->Begin(reinterpret_cast<const BITMAPINFOHEADER*>(parameter2));
    case ICM_DECOMPRESS:
        return instance->Decompress(reinterpret_cast<const ICDECOMPRESS*>(parameter1));
    case DRV_CLOSE:
        delete instance;
        return ICERR_OK;
    default:
        return ICERR_UNSUPPORTED;
    }
} catch (const std::bad_alloc&) {
    // The host may be written in C.
    return ICERR_MEMORY;
}
