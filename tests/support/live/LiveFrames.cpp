/*
 * Builds single frames and tags with the shared Append functions, and cuts a tag into frames.
 */
#include "tests/support/live/LiveFrames.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "tests/support/programme/Frames.h"

namespace {

constexpr std::uint8_t kAvcKeyFrame = 0x17;

bool IsKeyFrame(ByteView tag) {
    // Video data begins with this byte in an AVC sequence header too, so that passes as well.
    return TypeOfTag(tag) == TagType::Video && CByteReader(TagData(tag)).U8() == kAvcKeyFrame;
}

}  // namespace

Bytes MakeFrame(FrameType type, ByteView body) {
    Bytes frame;
    // The cast keeps the number, so both enums must number the frame types alike.
    AppendFrame(frame, static_cast<BroadcastFrame>(type), body);
    return frame;
}

Bytes MakeTag(TagType type, std::uint32_t step, ByteView data) {
    Bytes tag;
    AppendTag(tag, type, step, data);
    return tag;
}

Bytes MakeTextPacket(std::string_view text) {
    Bytes packet;
    CByteWriter(packet).Text("X").U24Be(0).Text(text).Zeros(kTagOverhead);
    return packet;
}

std::vector<Bytes> FragmentTag(ByteView tag, std::size_t longestBody) {
    std::vector<Bytes> frames;
    FrameType type = IsKeyFrame(tag) ? FrameType::KeyFragment : FrameType::TagFragment;
    // A tag of 20,000 bytes gives bodies of 8000, 8000 and 4000, the last two as continuations.
    for (CByteReader in(tag); in.Remaining() > 0; type = FrameType::Continuation)
        frames.push_back(MakeFrame(type, in.Take(std::min(in.Remaining(), longestBody))));
    return frames;
}
