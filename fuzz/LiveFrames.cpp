// A live programme's bytes, from the frames that peers deliver to the tags that a client is sent.
#include <cstdlib>

#include "player/live/LiveClient.h"
#include "player/live/LiveTag.h"
#include "player/live/StreamFormat.h"
#include "player/live/StreamFrame.h"
#include "player/live/TagAssembler.h"
#include "shared/ByteReader.h"

namespace {

// Small, so that short inputs fill it.
constexpr std::size_t kRingBytes = 256;

void ReadOne(const CPacketRing& ring, LiveClient& client) {
    const ByteView packet = ring.Read(kRingBytes, client.cursor);
    Bytes tag(packet.begin(), packet.end());
    AdvanceClocks(client, tag);
    TextOfTag(tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTagAssembler assembler;
    CPacketRing ring;
    ring.Create(kRingBytes, "video");
    LiveClient client;

    for (CByteReader in({data, size}); in.Remaining() > 0;) {
        const auto header = StreamFrameHeader::Of(CByteReader(in).Rest());
        const ByteView frame = in.Take(header.FrameLength());
        if (header.type == FrameType::StreamHeader) ParseStreamHeader(frame);
        if (header.type == FrameType::KeyFragment) ring.NewGeneration();
        const ByteView tag = assembler.Add(frame);
        if (!tag.empty() && tag.size() < DeclaredTagLength(tag)) std::abort();
        if (!tag.empty()) ring.Push(tag);
        // The check byte decides whether the client keeps up or lags.
        if (header.check % 2 == 0) ReadOne(ring, client);
    }
    return 0;
}
