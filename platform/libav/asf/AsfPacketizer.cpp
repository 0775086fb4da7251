#include "platform/libav/asf/AsfPacketizer.h"

#include "platform/libav/asf/AsfObjects.h"

using namespace asf;

namespace {

constexpr std::size_t kPacketHeadBytes = 14;
constexpr std::size_t kPayloadHeadBytes = 17;
constexpr int kMaxPayloads = 63;
// Nothing in a packet is due later than this after the packet's send time.
constexpr std::uint32_t kMaxDurationMs = UINT16_MAX;

// Two bytes of error correction data, both zero.
constexpr std::array<std::uint8_t, 3> kErrorCorrection = {0x82, 0, 0};
// Several payloads; the padding's length takes 16 bits.
constexpr int kLengthTypes = 0x11;
// The offset into a sample takes 32 bits, the other fields of a payload 8.
constexpr int kPropertyTypes = 0x5D;
constexpr int kPayloadLengthIs16Bits = 0x80;
constexpr int kKeyFrame = 0x80;
// Each payload repeats its sample's length and time.
constexpr int kReplicatedBytes = 8;

constexpr std::size_t kPaddingAt = 5;
constexpr std::size_t kDurationAt = 11;
constexpr std::size_t kPayloadCountAt = 13;

}  // namespace

CAsfPacketizer::Range CAsfPacketizer::Add(const WmSample& sample, std::uint8_t objectNumber) {
    const std::size_t size = sample.data.size();
    m_clockMs = std::max(m_clockMs, ToMilliseconds(sample.time));
    // Some players cannot join the pieces of a block of sound, so small samples are never cut.
    const std::size_t wanted = std::min(size, kPacketBytes / 8);
    if (PayloadRoom() < wanted || m_clockMs - m_sendTimeMs > kMaxDurationMs) BeginPacket();

    const std::uint32_t first = m_count - 1;
    for (std::size_t offset = 0; offset < size;) {
        if (offset > 0) BeginPacket();
        const std::size_t length = std::min(size - offset, PayloadRoom());
        AddPayload(sample, objectNumber, offset, length);
        offset += length;
    }
    return {first, m_count - first};
}

void CAsfPacketizer::DropFinished() {
    if (!m_packets.empty()) m_packets.erase(m_packets.begin(), m_packets.end() - kPacketBytes);
}

std::size_t CAsfPacketizer::PayloadRoom() const {
    return m_payloads < kMaxPayloads && m_padding > kPayloadHeadBytes ? m_padding - kPayloadHeadBytes : 0;
}

void CAsfPacketizer::BeginPacket() {
    ++m_count;
    m_padding = kPacketBytes - kPacketHeadBytes;
    m_payloads = 0;
    m_sendTimeMs = m_clockMs;
    CByteWriter out(m_packets);
    out.Append(kErrorCorrection).U8(kLengthTypes).U8(kPropertyTypes).U16Le(m_padding);
    out.U32Le(m_sendTimeMs).U16Le(0).U8(kPayloadLengthIs16Bits).Zeros(m_padding);
}

void CAsfPacketizer::AddPayload(const WmSample& sample, std::uint8_t objectNumber, std::size_t offset,
                                std::size_t length) {
    const std::size_t packet = m_packets.size() - kPacketBytes;
    m_packets.resize(m_packets.size() - m_padding);
    m_padding -= kPayloadHeadBytes + length;

    CByteWriter out(m_packets);
    out.U8(sample.streamNumber | (sample.cleanPoint ? kKeyFrame : 0)).U8(objectNumber).U32Le(offset);
    out.U8(kReplicatedBytes).U32Le(sample.data.size()).U32Le(ToMilliseconds(sample.time) + kPrerollMs);
    out.U16Le(length).Append(sample.data.subspan(offset, length)).Zeros(m_padding);

    out.PatchU16Le(packet + kPaddingAt, m_padding);
    out.PatchU16Le(packet + kDurationAt, m_clockMs - m_sendTimeMs);
    m_packets[packet + kPayloadCountAt] = kPayloadLengthIs16Bits | ++m_payloads;
}
