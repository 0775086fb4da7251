#include "platform/wm/Formats.h"

void WmVideoFormat::Write(CByteWriter& out, std::uint32_t xPelsPerMeter, std::uint32_t yPelsPerMeter) const {
    constexpr int kPlanes = 1, kColoursUsed = 0, kColoursImportant = 0;
    // Unsigned, because the factors may come from a damaged file.
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(width) * height * bitCount / 8;
    out.U32Le(kFixedBytes + codecData.size()).U32Le(width).U32Le(height).U16Le(kPlanes).U16Le(bitCount);
    out.U32Le(fourCc).U32Le(imageBytes).U32Le(xPelsPerMeter).U32Le(yPelsPerMeter);
    out.U32Le(kColoursUsed).U32Le(kColoursImportant).Append(codecData);
}

void WmAudioFormat::Write(CByteWriter& out) const {
    out.U16Le(formatTag).U16Le(channels).U32Le(sampleRate).U32Le(byteRate);
    out.U16Le(blockAlign).U16Le(bitsPerSample).U16Le(codecData.size()).Append(codecData);
}
