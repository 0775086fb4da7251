// What a client says to the relay's RTMP server after the handshake, through librtmp.
#include <sys/socket.h>

#include "player/live/LiveSource.h"
#include "player/live/rtmp/Loopback.h"
#include "player/live/rtmp/RtmpConnection.h"
#include "player/live/rtmp/StartThread.h"
#include "tests/support/FakeClock.h"
#include "tests/support/live/Conversation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int ends[2] = {};
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
    const CFileDescriptor client(ends[0]);
    const CFileDescriptor server(ends[1]);

    const CFakeClock clock;
    CLiveSource relay(clock);
    std::jthread thread = StartThread([&] {
        CRtmpConnection(server, relay).Serve();
        ShutDown(server);
    });
    Converse(client, AfterHandshake({data, size}));
    thread.join();
    if (relay.ClientCount() != 0) std::abort();
    return 0;
}
