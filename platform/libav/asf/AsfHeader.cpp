/*
 * Writes everything in an ASF file up to its first data packet, and finds a stream's frame time in
 * such a header. WriteAsfHeader nests the objects by passing each body to WriteObject, which fills
 * in the length once the body is written. FindTimePerFrame goes the other way, from the top-level
 * objects into the header extension and on to the properties of one stream, so its offsets must
 * match the layout written here.
 */
#include "platform/libav/asf/AsfHeader.h"

#include "platform/libav/asf/AsfObjects.h"
#include "shared/ByteReader.h"

using namespace asf;

namespace {

using Streams = std::span<const WmStreamConfig>;

constexpr std::uint32_t kSeekable = 2;

void WriteFileProperties(CByteWriter& out, Streams streams, const AsfExtent& extent) {
    constexpr int kCreationDate = 0;
    // The play duration includes the preroll and the send duration after it does not: 10 s of
    // content are written as 13.1 s and 10 s. The smallest and largest packet sizes are equal
    // because all packets have one size.
    const WmTime playDuration = extent.duration + std::chrono::milliseconds(kPrerollMs);
    int bitRate = 0;
    for (const WmStreamConfig& stream : streams) bitRate += stream.bitRate;
    WriteObject(out, kFileProperties, [&] {
        out.Append(kFileId).U64Le(extent.fileBytes).U64Le(kCreationDate).U64Le(extent.packets);
        out.U64Le(playDuration.count()).U64Le(extent.duration.count()).U64Le(kPrerollMs);
        out.U32Le(kSeekable).U32Le(kPacketBytes).U32Le(kPacketBytes).U32Le(bitRate);
    });
}

Bytes DescribeVideo(const WmVideoFormat& video) {
    constexpr int kReservedFlags = 2;
    Bytes bytes;
    CByteWriter out(bytes);
    out.U32Le(video.width).U32Le(video.height).U8(kReservedFlags);
    // Has to equal the number of bytes that the next line writes: the fixed part of the format and
    // the codec data behind it.
    out.U16Le(WmVideoFormat::kFixedBytes + video.codecData.size());
    video.Write(out);
    return bytes;
}

Bytes DescribeAudio(const WmAudioFormat& audio) {
    Bytes bytes;
    CByteWriter out(bytes);
    audio.Write(out);
    return bytes;
}

/// Players expect sound to be spread against losses. A span of one leaves it as it is.
Bytes DescribeSpread(const WmAudioFormat& audio) {
    constexpr int kSpan = 1, kSilenceBytes = 1;
    Bytes bytes;
    CByteWriter out(bytes);
    // The virtual packet and the chunk are both one block long, so nothing is interleaved. The
    // silence is a single zero byte.
    out.U8(kSpan).U16Le(audio.blockAlign).U16Le(audio.blockAlign).U16Le(kSilenceBytes).Zeros(kSilenceBytes);
    return bytes;
}

void WriteStreamProperties(CByteWriter& out, const WmStreamConfig& stream) {
    constexpr int kTimeOffset = 0, kReserved = 0;
    const WmAudioFormat* audio = stream.Audio();
    // Both parts are built beforehand because their sizes are written ahead of them. A stream that
    // is not audio is taken for video, so it has to hold one of the two formats.
    const Bytes format = audio ? DescribeAudio(*audio) : DescribeVideo(*stream.Video());
    const Bytes correction = audio ? DescribeSpread(*audio) : Bytes();
    WriteObject(out, kStreamProperties, [&] {
        out.Append(audio ? kAudioMedia : kVideoMedia).Append(audio ? kAudioSpread : kNoErrorCorrection);
        out.U64Le(kTimeOffset).U32Le(format.size()).U32Le(correction.size());
        out.U16Le(stream.number).U32Le(kReserved).Append(format).Append(correction);
    });
}

void WriteExtendedStreamProperties(CByteWriter& out, const WmStreamConfig& stream) {
    constexpr int kUnknown = 0, kLanguage = 0, kNames = 0, kExtensions = 0;
    // Sound has no frame time and gets zero, which is also what FindTimePerFrame returns for a
    // stream it does not find.
    const WmTime timePerFrame = stream.Video() ? stream.Video()->avgTimePerFrame : WmTime::zero();
    const auto writeBucket = [&] {
        out.U32Le(stream.bitRate).U32Le(ToMilliseconds(stream.bufferWindow)).U32Le(kUnknown);
    };
    WriteObject(out, kExtendedStreamProperties, [&] {
        out.U64Le(kUnknown).U64Le(kUnknown);  // Start and end.
        writeBucket();                        // On average,
        writeBucket();                        // and at the peak.
        out.U32Le(kUnknown);                  // The largest sample.
        out.U32Le(kSeekable).U16Le(stream.number).U16Le(kLanguage).U64Le(timePerFrame.count());
        out.U16Le(kNames).U16Le(kExtensions);
    });
}

void WriteHeaderExtension(CByteWriter& out, Streams streams) {
    constexpr int kReserved = 6;
    // The extension states the size of its objects before the objects themselves, so they are
    // gathered here first.
    Bytes objects;
    CByteWriter inner(objects);
    for (const WmStreamConfig& stream : streams) WriteExtendedStreamProperties(inner, stream);
    WriteObject(out, kHeaderExtension, [&] {
        out.Append(kHeaderExtensionReserved).U16Le(kReserved).U32Le(objects.size()).Append(objects);
    });
}

/// The body of the next object of that kind among those that `in` reads; empty when there is none.
ByteView FindObject(CByteReader& in, const Guid& wanted) {
    // Each round consumes a whole object, wanted or not. The reader is left behind the object that
    // was found, so another call with it finds the next of that kind.
    while (in.Remaining() >= kObjectHeadBytes) {
        const bool found = std::ranges::equal(in.Take(wanted.size()), wanted);
        const ByteView body = in.Take(std::min(in.U64Le() - kObjectHeadBytes, in.Remaining()));
        if (found) return body;
    }
    return {};
}

}  // namespace

void WriteAsfHeader(Streams streams, const AsfExtent& extent, Bytes& bytes) {
    // The other objects are the file properties and the header extension, so two streams make a
    // count of four. The data head's 50 bytes are the GUID (16), the length (8), the file ID (16),
    // the packet count (8) and the reserved field (2).
    constexpr int kOtherObjects = 2, kHeaderReserved = 0x0201, kDataReserved = 0x0101, kDataHeadBytes = 50;
    CByteWriter out(bytes);
    WriteObject(out, kHeader, [&] {
        out.U32Le(streams.size() + kOtherObjects).U16Le(kHeaderReserved);
        WriteFileProperties(out, streams, extent);
        for (const WmStreamConfig& stream : streams) WriteStreamProperties(out, stream);
        WriteHeaderExtension(out, streams);
    });
    // Not written by WriteObject, since the length also covers the packets that follow this
    // header: ten packets give 50 + 10 * 3200 = 32050.
    out.Append(kData).U64Le(kDataHeadBytes + extent.packets * kPacketBytes);
    out.Append(kFileId).U64Le(extent.packets).U16Le(kDataReserved);
}

WmTime FindTimePerFrame(ByteView header, int streamNumber) {
    // The first is an object head of 24 bytes, a count of 4 and a reserved field of 2. The second
    // is the extension's GUID (16), reserved field (2) and size (4). The third is two times of 8,
    // two buckets of 12, the largest sample (4) and the flags (4).
    constexpr std::size_t kBeforeObjects = 30, kBeforeExtensionObjects = 22, kBeforeStreamNumber = 48;
    CByteReader objects(header);
    objects.Skip(kBeforeObjects);
    CByteReader extension(FindObject(objects, kHeaderExtension));
    extension.Skip(kBeforeExtensionObjects);
    // Every round takes at least one object head from `extension`, so the search ends even when no
    // stream matches.
    while (extension.Remaining() >= kObjectHeadBytes) {
        CByteReader properties(FindObject(extension, kExtendedStreamProperties));
        properties.Skip(kBeforeStreamNumber);
        const int number = properties.U16Le();
        properties.U16Le();  // The language.
        if (number == streamNumber) return WmTime(properties.U64Le());
    }
    return WmTime::zero();
}
