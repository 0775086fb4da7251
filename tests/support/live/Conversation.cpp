/*
 * Acts as the client in an RTMP conversation over a connected socket, from the opening bytes to
 * the other side's close.
 */
#include "tests/support/live/Conversation.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "tests/support/Process.h"

#include "shared/ByteWriter.h"

Bytes AfterHandshake(ByteView chunks) {
    constexpr std::uint8_t kVersion = 3;
    Bytes bytes;
    // The version byte and 3072 zeros make up the 3073 bytes of the handshake; the chunks follow
    // at once.
    CByteWriter(bytes).U8(kVersion).Zeros(kHandshakeSize - 1).Append(chunks);
    return bytes;
}

void SendAll(const CFileDescriptor& socket, ByteView bytes) {
    // Without the flag, a peer that has already closed would end the test with SIGPIPE.
    send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

Bytes Converse(const CFileDescriptor& socket, ByteView bytes) {
    SendAll(socket, bytes);
    // Closes only the sending half: the other side sees the end, and its answer can still be read.
    shutdown(socket.Get(), SHUT_WR);
    Bytes answer;
    std::array<std::uint8_t, 4096> block{};
    for (ssize_t count = 0; (count = recv(socket.Get(), block.data(), block.size(), 0)) > 0;)
        CByteWriter(answer).Append(ByteView(block).first(count));
    return answer;
}

bool WaitUntilClosed(const CFileDescriptor& socket, ByteView trickle) {
    constexpr int kPollMs = 20;
    std::size_t sent = 0;
    return WaitUntil([&] {
        if (sent < trickle.size() && send(socket.Get(), &trickle[sent++], 1, MSG_NOSIGNAL) < 0) return true;
        pollfd watch{.fd = socket.Get(), .events = POLLIN};
        if (poll(&watch, 1, kPollMs) <= 0) return false;
        std::array<std::uint8_t, 4096> block{};
        const ssize_t count = recv(socket.Get(), block.data(), block.size(), MSG_DONTWAIT);
        // Zero is an orderly close, and an error such as a reset counts as one too.
        return count == 0 || (count < 0 && errno != EAGAIN);
    });
}
