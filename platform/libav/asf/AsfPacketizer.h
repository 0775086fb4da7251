#pragma once

#include "platform/wm/Formats.h"

/// Cuts samples into ASF data packets. The last packet is padded and valid at all times, and goes on
/// filling with the samples that follow.
class CAsfPacketizer {
public:
    /// Packets by their number in the file.
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    /// `objectNumber` counts the samples of the stream. Returns the packets that hold the sample.
    Range Add(const WmSample& sample, std::uint8_t objectNumber);

    std::uint32_t Count() const { return m_count; }
    /// The newest packets: all that may have changed since DropFinished.
    ByteView Packets() const { return m_packets; }
    void DropFinished();

private:
    std::size_t PayloadRoom() const;
    void BeginPacket();
    void AddPayload(const WmSample& sample, std::uint8_t objectNumber, std::size_t offset,
                    std::size_t length);

    Bytes m_packets;
    std::uint32_t m_count = 0;
    /// The latest time of any sample. Packets are sent by it, so late sound cannot turn their clock back.
    std::uint32_t m_clockMs = 0;

    // The last packet.
    std::size_t m_padding = 0;
    int m_payloads = 0;
    std::uint32_t m_sendTimeMs = 0;
};
