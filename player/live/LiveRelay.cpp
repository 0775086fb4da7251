/*
 * Forwards each call to the relay object, and holds its lock for the calls that touch the ring,
 * the assembler or the client count. The UI thread pushes packets while client threads read them,
 * so these calls must not overlap.
 */
#include "player/live/LiveRelay.h"

#include "player/live/LiveSource.h"

namespace {

class CRelayLock {
public:
    explicit CRelayLock(CLiveSource& relay) : m_relay(relay) { m_relay.Lock(); }
    CRelayLock(const CRelayLock&) = delete;
    CRelayLock& operator=(const CRelayLock&) = delete;
    ~CRelayLock() { m_relay.Unlock(); }

private:
    CLiveSource& m_relay;
};

}  // namespace

// Takes no lock: the destructor waits for the client threads, and they may need the lock to
// finish.
void DestroyLiveSource(CLiveSource* relay) {
    delete relay;
}

LiveSourceHandle CreateLiveSource(ByteView headerFrame, std::uint16_t basePort, const CClock& clock,
                                  std::chrono::milliseconds stallLimit) {
    LiveSourceHandle relay(new CLiveSource(clock, stallLimit));
    // When no port opens, the handle still owns the relay and destroys it on return.
    return relay->Open(headerFrame, basePort) ? std::move(relay) : nullptr;
}

std::uint16_t GetLiveSourcePort(const CLiveSource& relay) {
    return relay.Port();
}

void PushLivePacket(CLiveSource& relay, ByteView frame) {
    const CRelayLock lock(relay);
    relay.PushPacket(frame);
}

std::uint32_t GetLivePlayClock(const CLiveSource& relay) {
    // The clock is atomic, so it can be read without the lock.
    return relay.LastVideoClock();
}

bool IsLiveSourceReady(const CLiveSource& /*relay*/, int query) {
    return query == kReadyToPlay;
}

std::unique_ptr<LiveClient> LiveSourceAddClient(CLiveSource& relay, std::string_view name) {
    const CRelayLock lock(relay);
    return relay.AddClient(name);
}

bool LiveSourceRead(CLiveSource& relay, LiveClient& client, Bytes& tag) {
    // The packet is copied into `tag` before the lock is released, because a view into the ring
    // lasts only until the ring changes.
    const CRelayLock lock(relay);
    return relay.ReadForClient(tag, client);
}

void LiveSourceRemoveClient(CLiveSource& relay, std::unique_ptr<LiveClient> client) {
    const CRelayLock lock(relay);
    relay.RemoveClient(std::move(client));
}
