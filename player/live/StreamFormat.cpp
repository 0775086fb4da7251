#include "player/live/StreamFormat.h"

#include "player/live/LiveTag.h"
#include "player/live/StreamFrame.h"
#include "shared/ByteReader.h"

namespace {

/// A BITMAPINFOHEADER whose two resolution fields carry the rates. Returns its biSize.
std::uint32_t ReadPictureFormat(CByteReader in, StreamFormat& format) {
    const std::uint32_t biSize = in.U32Le();
    format.width = static_cast<std::int32_t>(in.U32Le());
    format.height = static_cast<std::int32_t>(in.U32Le());
    in.Skip(4);  // biPlanes, biBitCount
    format.codec = in.FixedText(4);
    in.Skip(4);  // biSizeImage
    format.framesPerSecond = static_cast<std::int32_t>(in.U32Le());
    format.bitsPerSecond = static_cast<std::int32_t>(in.U32Le());
    return biSize;
}

/// A WAVEFORMATEX; the reader ends up behind its extra bytes.
std::optional<StreamFormat::Sound> ReadSoundFormat(CByteReader& in) {
    in.Skip(4);  // wFormatTag, nChannels
    const StreamFormat::Sound sound{.samplesPerSecond = in.U32Le(), .bytesPerSecond = in.U32Le()};
    in.Skip(4);  // nBlockAlign, wBitsPerSample
    const std::uint16_t cbSize = in.U16Le();
    if (!in.Ok()) return std::nullopt;
    in.Skip(cbSize);
    return sound;
}

}  // namespace

StreamFormat ParseStreamHeader(ByteView frame) {
    StreamFormat format;
    CByteReader in(FrameBody(frame));
    in.Skip(ReadPictureFormat(in, format));
    format.sound = ReadSoundFormat(in);
    if (const ByteView tag = in.Rest(); IsAvcTag(tag)) format.headerTag.assign(tag.begin(), tag.end());
    return format;
}
