/*
 * Turns an FLV file into the timed frames of a live programme. FromFlv walks the file's sound and
 * picture tags once, sets the sequence headers aside, rewrites each other tag from the first key
 * frame on with a time step, and cuts it into frames. The stream header comes last, as its rates
 * need the totals.
 */
#include "tests/support/live/LiveStream.h"

#include <map>
#include <utility>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

// The 9 bytes of the FLV header and the 4 of the first previous-tag size.
constexpr std::size_t kFlvStartSize = 13;
constexpr std::uint8_t kAvcKeyFrame = 0x17;
constexpr int kAacFormat = 10;

bool IsKeyFrame(ByteView tag) {
    return TypeOfTag(tag) == TagType::Video && CByteReader(TagData(tag)).U8() == kAvcKeyFrame;
}

bool IsSequenceHeader(ByteView tag) {
    CByteReader in(TagData(tag));
    const std::uint8_t format = in.U8();
    // A zero second byte marks a sequence header in AVC and AAC data only, so sound of another
    // format is ruled out first: 0xAF >> 4 is 10, which is AAC.
    return (TypeOfTag(tag) == TagType::Video || format >> 4 == kAacFormat) && in.U8() == 0;
}

std::vector<ByteView> MediaTags(ByteView file) {
    std::vector<ByteView> tags;
    CByteReader in(file);
    in.Skip(kFlvStartSize);
    while (in.Remaining() > 0) {
        // The length is read through a copy of the reader, so `in` still stands at the tag's start
        // when the tag is taken.
        const ByteView tag = in.Take(DeclaredTagLength(CByteReader(in).Rest()));
        if (TypeOfTag(tag) == TagType::Video || TypeOfTag(tag) == TagType::Audio) tags.push_back(tag);
    }
    return tags;
}

Bytes MakeHeaderFrame(int width, int height, std::size_t framesPerSecond, std::size_t bitsPerSecond,
                      ByteView avcHeader) {
    Bytes body;
    CByteWriter out(body);
    out.U32Le(40).U32Le(width).U32Le(height).U16Le(1).U16Le(24).Text("H264").U32Le(0);
    out.U32Le(framesPerSecond).U32Le(bitsPerSecond).Zeros(8);
    // The sound's figures are only ever shown, so nominal ones do.
    out.U16Le(0xFF).U16Le(1).U32Le(44'100).U32Le(8000).U16Le(1).U16Le(16).U16Le(0);
    out.Append(avcHeader);
    return MakeFrame(FrameType::StreamHeader, body);
}

}  // namespace

Bytes MakeFrame(FrameType type, ByteView body) {
    Bytes frame;
    CByteWriter(frame)
        .U16Le(body.size())
        .U8(CheckByte(body))
        .U8(static_cast<std::uint8_t>(type))
        .Append(body);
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
    for (CByteReader in(tag); in.Remaining() > 0; type = FrameType::Continuation)
        frames.push_back(MakeFrame(type, in.Take(std::min(in.Remaining(), longestBody))));
    return frames;
}

LiveStream LiveStream::FromFlv(ByteView file, int width, int height) {
    LiveStream stream;
    std::map<TagType, Bytes> sequenceHeaders;
    std::map<TagType, std::uint32_t> lastTimes;
    std::size_t pictures = 0;
    const auto add = [&stream](ByteView tag) {
        for (Bytes& frame : FragmentTag(tag)) stream.frames.push_back({stream.duration, std::move(frame)});
    };

    for (const ByteView tag : MediaTags(file)) {
        const TagType type = TypeOfTag(tag);
        // Must come before the key frame test, which a video sequence header would pass too.
        if (IsSequenceHeader(tag)) {
            sequenceHeaders[type] = MakeTag(type, 0, TagData(tag));
        } else if (pictures > 0 || IsKeyFrame(tag)) {
            const std::uint32_t time = TagTimestamp(tag);
            // Must precede add(), which stamps frames with the duration so far. The maximum keeps
            // those stamps from running backwards when sound and picture times interleave.
            stream.duration = std::max(stream.duration, time);
            // Steps count from the last tag of the same type: times 0, 40 and 80 give 0, 40 and
            // 40.
            add(MakeTag(type, time - std::exchange(lastTimes[type], time), TagData(tag)));
            // The relay keeps only the video's, so a late viewer needs the sound's in every group.
            if (IsKeyFrame(tag)) add(sequenceHeaders[TagType::Audio]);
            pictures += type == TagType::Video;
        }
    }
    // At least 1, as it is divided by below. 250 pictures in 10,000 ms make 25 a second, and
    // 1,000,000 bytes make 800,000 bits a second.
    const std::size_t duration = std::max(stream.duration, 1U);
    stream.header = MakeHeaderFrame(width, height, pictures * 1000 / duration, file.size() * 8000 / duration,
                                    sequenceHeaders[TagType::Video]);
    return stream;
}
