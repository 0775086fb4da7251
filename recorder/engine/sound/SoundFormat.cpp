#include "recorder/engine/sound/SoundFormat.h"

void SoundFormat::Write(CByteWriter& out) const {
    constexpr int kChannels = 1, kBlockAlign = 1, kBitsPerSample = 16, kExtraSize = 12;
    constexpr int kMpegIdentifier = 1, kPaddingOff = 2, kFramesPerBlock = 1;
    out.U16Le(kMp3FormatTag).U16Le(kChannels).U32Le(sampleRate).U32Le(byteRate);
    out.U16Le(kBlockAlign).U16Le(kBitsPerSample).U16Le(kExtraSize);
    out.U16Le(kMpegIdentifier).U32Le(kPaddingOff).U16Le(blockSize).U16Le(kFramesPerBlock).U16Le(codecDelay);
}
