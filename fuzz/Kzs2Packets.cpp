// An input is the width, the height and the output's bytes per pixel, one byte each, then KZS2 packets,
// each behind its 16-bit length.
#include "codec/PacketDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CByteReader in({data, size});
    const int width = std::max<int>(in.U8(), 1);
    const int height = std::max<int>(in.U8(), 1);
    Bytes storage;
    const FrameView frame = FrameView::Allocate(storage, width, height, 8 * std::clamp<int>(in.U8(), 2, 4));

    CPacketDecoder decoder(width, height);
    while (in.Remaining() > 0) {
        // A copy of its own, so that the sanitizer sees a read past the packet's end.
        const ByteView packet = in.Take(in.U16Le());
        if (decoder.Decode(Bytes(packet.begin(), packet.end()))) decoder.Render(frame);
    }
    return 0;
}
