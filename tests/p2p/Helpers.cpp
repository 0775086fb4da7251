/*
 * Turns notation and positions into bytes, and lets tests answer requests, collect data and read a
 * session without handling packet layouts. SendBlock() and the tests' expectations share
 * Pattern(), so data can be checked by position.
 */
#include "tests/p2p/Helpers.h"

#include "tests/support/Files.h"

Bytes Wire(std::string_view notation) {
    Bytes bytes;
    // Runs alternate, beginning with hexadecimal: 01'ab'02 gives 01 61 62 02. A notation that
    // opens with text has an empty first run.
    for (bool quoted = false; !notation.empty(); quoted = !quoted) {
        const std::string_view run = notation.substr(0, notation.find('\''));
        quoted ? CByteWriter(bytes).Text(run) : CByteWriter(bytes).Append(FromHex(run));
        notation.remove_prefix(std::min(run.size() + 1, notation.size()));
    }
    return bytes;
}

Bytes Pattern(std::size_t length, std::uint32_t from) {
    Bytes bytes(length);
    // A byte depends on its position alone, 0x9E at 0 and 0x3C at 1, so ranges agree however they
    // are cut.
    for (std::uint8_t& byte : bytes) byte = (++from * 2'654'435'761U) >> 24;
    return bytes;
}

std::vector<WantedBlock> TakeRequests(CPuppet& peer) {
    std::vector<WantedBlock> requests;
    for (const Bytes& packet : peer.Take(PacketCommand::kBlockRequest))
        if (const auto wanted = ParseBlockRequest(ByteView(packet).subspan(kPacketHeaderBytes)))
            requests.push_back(*wanted);
    return requests;
}

void SendBlock(CPuppet& peer, BlockRange range) {
    Bytes packets;
    // A block of 128'000 bytes becomes twelve chunks of 10'000 and one of 8000.
    for (std::uint32_t at = range.start; at != range.End();) {
        const Bytes chunk = Pattern(std::min(range.End() - at, 10'000U), at);
        AppendBlockData(packets, {.position = at, .channel = CStage::kChannel, .bytes = chunk});
        at += chunk.size();
    }
    peer.Say(packets);
}

Bytes TakeData(CPuppet& peer) {
    constexpr std::size_t kDataOffset = 12;
    Bytes data;
    for (const Bytes& packet : peer.Take(PacketCommand::kData))
        CByteWriter(data).Append(ByteView(packet).subspan(kDataOffset));
    return data;
}

Bytes Consume(CSimulatedSession& session, std::size_t length) {
    Bytes bytes;
    std::array<std::uint8_t, 4096> buffer{};
    while (bytes.size() < length) {
        const int count = session->ReadData(buffer.data(),
                                            static_cast<int>(std::min(buffer.size(), length - bytes.size())));
        if (count <= 0) break;
        CByteWriter(bytes).Append(ByteView(buffer).first(count));
        // Reading alone does not move the session on; without this call the loop would get the
        // same bytes again.
        session->ReadData(nullptr, count);
    }
    return bytes;
}
