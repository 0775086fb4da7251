/*
 * Lays out packets as a four-byte head, holding the body's length, a sequence number and the type,
 * followed by the body. Write and Next together split a sample into chunks, and BuildHeaderPacket
 * describes the streams.
 */
#include "player/ondemand/wmv/WmvStreamPacket.h"

namespace {

constexpr std::uint8_t kHeaderSequence = 0x17;
constexpr std::size_t kMaxBitmapHeaderBytes = 1680;
constexpr std::size_t kMaxAudioCodecBytes = 40;
constexpr int kDefaultFrameRate = 15;

Bytes Cut(Bytes bytes, std::size_t limit) {
    bytes.resize(std::min(bytes.size(), limit));
    return bytes;
}

void WriteHead(Bytes& out, std::uint8_t sequence, WmvStreamPacket::Type type, std::size_t bodyBytes) {
    CByteWriter(out).U16Le(bodyBytes).U8(sequence).U8(static_cast<std::uint8_t>(type));
}

}  // namespace

void WmvStreamPacket::Write(Bytes& out) const {
    constexpr std::size_t kFieldBytes = 8;
    constexpr int kSampleCount = 1;
    const ByteView chunk = data.first(std::min(data.size(), kMaxDataBytes));
    // The length has 16 bits; the largest body here, 8 + 32000 bytes, fits.
    WriteHead(out, sequence, type, kFieldBytes + chunk.size());
    CByteWriter(out).U32Le(kSampleCount).U32Le(timeMs).Append(chunk);
}

// A key frame of 70000 bytes goes out as 32000, 32000 and 6000 bytes with sequences 0xF1, 0xF2 and
// 0xF3. Only the first is typed KeyFrame and carries the time step; the others are Video with time
// 0.
WmvStreamPacket WmvStreamPacket::Next() const {
    return {.sequence = static_cast<std::uint8_t>(sequence + 1),
            .type = type == Type::KeyFrame ? Type::Video : type,
            .data = data.subspan(std::min(data.size(), kMaxDataBytes))};
}

Bytes BuildHeaderPacket(WmVideoFormat video, const WmAudioFormat* audio) {
    Bytes body;
    CByteWriter out(body);
    const bool rateKnown = video.avgTimePerFrame > WmTime::zero();
    // A frame time of 40 ms gives 25. Zero would divide by zero, so it takes the default.
    const auto frameRate = rateKnown ? std::chrono::seconds(1) / video.avgTimePerFrame : kDefaultFrameRate;
    // The fixed fields count towards the limit, so only the remainder is left for codec data.
    video.codecData = Cut(video.codecData, kMaxBitmapHeaderBytes - WmVideoFormat::kFixedBytes);
    // The two fields for the resolution carry the rates.
    video.Write(out, frameRate, video.bitRate);
    if (audio) {
        WmAudioFormat sound = *audio;
        sound.codecData = Cut(sound.codecData, kMaxAudioCodecBytes);
        sound.Write(out);
    }

    Bytes packet;
    WriteHead(packet, kHeaderSequence, WmvStreamPacket::Type::Header, body.size());
    CByteWriter(packet).Append(body);
    return packet;
}
