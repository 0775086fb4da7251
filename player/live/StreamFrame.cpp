/*
 * Decodes the small header in front of each stream frame, maps its type to the kinds of the
 * peer-to-peer library, and checks a fragment's body against the header's check byte.
 */
#include "player/live/StreamFrame.h"

#include <functional>
#include <numeric>

#include "p2p/Quelm.h"
#include "shared/ByteReader.h"

namespace {

QLMFrameKind KindOf(FrameType type) {
    switch (type) {
    case FrameType::StreamHeader:
        return QLM_FRAME_STREAM_HEADER;
    case FrameType::KeyFragment:
        return QLM_FRAME_KEY;
    case FrameType::TagFragment:
    case FrameType::Continuation:
        return QLM_FRAME_OTHER;
    }
    // The type is cast from a raw byte, so it can hold a value that the enum does not name.
    return QLM_FRAME_UNKNOWN;
}

}  // namespace

StreamFrameHeader StreamFrameHeader::Of(ByteView frame) {
    CByteReader in(frame);
    return {.bodyLength = in.U16Le(), .check = in.U8(), .type = FrameType{in.U8()}};
}

ByteView FrameBody(ByteView frame) {
    // Limited to the frame's size, because subspan may not start past the end; a short frame has
    // an empty body.
    return frame.subspan(std::min(frame.size(), StreamFrameHeader::kSize));
}

std::uint8_t CheckByte(ByteView body) {
    // The bytes 0x12 and 0x30 give 0x22, and an empty body gives 0.
    return std::reduce(body.begin(), body.end(), std::uint8_t{0}, std::bit_xor<std::uint8_t>());
}

bool IsDamagedFragment(ByteView frame) {
    const auto header = StreamFrameHeader::Of(frame);
    const QLMFrameKind kind = KindOf(header.type);
    const bool isFragment = kind == QLM_FRAME_KEY || kind == QLM_FRAME_OTHER;
    // Stream headers and unknown types are never reported as damaged.
    return isFragment && CheckByte(FrameBody(frame)) != header.check;
}

int ClassifyStreamFrame(const unsigned char* header, int* frameLength) {
    // The caller must supply a full header, as the pointer comes without a length.
    const auto fields = StreamFrameHeader::Of({header, StreamFrameHeader::kSize});
    *frameLength = static_cast<int>(fields.FrameLength());
    return KindOf(fields.type);
}
