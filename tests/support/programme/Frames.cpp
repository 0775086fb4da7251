/*
 * Writes and recognises frames whose four-byte header holds the body's length in 16 little-endian
 * bits, the XOR of its bytes, and the type. Bodies must stay below 65,536 bytes. The body 01 02 04
 * gets the header 03 00 07 plus type, and a frame length of 7.
 */
#include "tests/support/programme/Frames.h"

#include <functional>
#include <numeric>

#include "p2p/Quelm.h"
#include "shared/ByteWriter.h"

void AppendFrame(Bytes& out, BroadcastFrame type, ByteView body) {
    const int check = std::accumulate(body.begin(), body.end(), 0, std::bit_xor{});
    CByteWriter(out).U16Le(body.size()).U8(check).U8(static_cast<std::uint8_t>(type)).Append(body);
}

int ClassifyBroadcastFrame(const unsigned char* header, int* frameLength) {
    *frameLength = kFrameHeaderBytes + (header[0] | header[1] << 8);
    switch (BroadcastFrame{header[3]}) {
    case BroadcastFrame::kHeader:
        return QLM_FRAME_STREAM_HEADER;
    case BroadcastFrame::kKey:
        return QLM_FRAME_KEY;
    case BroadcastFrame::kTag:
    case BroadcastFrame::kContinuation:
        return QLM_FRAME_OTHER;
    }
    return QLM_FRAME_UNKNOWN;
}
