#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>

#include "shared/Handle.h"

/// How long after a device hands a piece over its last sample is heard. A sink hands its monitor each
/// block of sound as it begins to play it, a block being the sink's configured latency, so a monitor has
/// its piece that long before the sink has played it out; a device that is no monitor hands its sound over
/// once it has heard it, and the lead is 0.
///
/// It is read from the server once the stream is up, and again when its source or the monitored sink
/// changes, as a player that comes to the sink may ask it for shorter blocks. Until an answer comes the
/// lead stays as it was. Everything runs on libpulse's thread, or under its loop's lock.
class CMonitoredSink {
public:
    /// The lead that a sink's configured latency gives, for a monitor whose listener asked for pieces of
    /// `piece`: the latency itself, but only while it is at most a few pieces long. As a monitor's
    /// listener comes, the sink still plays out what it made for its earlier, long blocks (two seconds for
    /// one that nobody listened to); its latency may read that long until our request takes effect, and
    /// taken then it would put the first sound seconds early. Sound placed early cannot be put right by
    /// what comes later, while a piece that comes late is only taken as late.
    static pa_usec_t LeadOf(pa_usec_t configured, pa_usec_t piece);

    explicit CMonitoredSink(pa_usec_t piece) : m_piece(piece) {}

    /// Learns whether the device `source` is a monitor, and if so its sink's latency.
    void Read(pa_context* context, std::uint32_t source);
    /// A sink or source of the server changed: ours is read again.
    void Follow(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index);
    /// Asks nothing more; the lead is 0 until the next Read().
    void Forget();

    pa_usec_t Lead() const { return m_lead; }

private:
    void ReadSink(pa_context* context);
    void Ask(pa_operation* asking);

    pa_usec_t m_piece;
    std::uint32_t m_source = PA_INVALID_INDEX;
    /// The sink whose monitor the source is, or none.
    std::uint32_t m_sink = PA_INVALID_INDEX;
    pa_usec_t m_lead = 0;
    /// Cancelled, it is never answered, so no answer comes for a device that is no longer ours.
    Handle<pa_operation, pa_operation_unref> m_asking;
};
