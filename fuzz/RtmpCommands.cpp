// What a client says to the relay's RTMP server after the handshake, through librtmp.
#include <sys/socket.h>

#include "player/live/LiveRelay.h"
#include "player/live/LiveSource.h"
#include "player/live/rtmp/RtmpConnection.h"
#include "player/live/rtmp/StallDeadline.h"
#include "tests/support/FakeClock.h"
#include "tests/support/live/Conversation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Neither end waits, so one thread can play both: a full buffer breaks the connection.
    int ends[2] = {};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) std::abort();
    const CFileDescriptor client(ends[0]);
    const CFileDescriptor server(ends[1]);
    SendAll(client, AfterHandshake({data, size}));
    shutdown(client.Get(), SHUT_WR);

    const CFakeClock clock;
    CLiveSource relay(clock, kRtmpStallLimit);
    CStallDeadline unwatched;
    CRtmpConnection(server, relay, unwatched, kRtmpStallLimit).Serve();
    if (relay.ClientCount() != 0) std::abort();
    return 0;
}
