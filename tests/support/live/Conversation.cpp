#include "tests/support/live/Conversation.h"

#include <sys/socket.h>

#include <array>

#include "shared/ByteWriter.h"

Bytes AfterHandshake(ByteView chunks) {
    constexpr std::uint8_t kVersion = 3;
    Bytes bytes;
    CByteWriter(bytes).U8(kVersion).Zeros(kHandshakeSize - 1).Append(chunks);
    return bytes;
}

void SendAll(const CFileDescriptor& socket, ByteView bytes) {
    send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

Bytes Converse(const CFileDescriptor& socket, ByteView bytes) {
    SendAll(socket, bytes);
    shutdown(socket.Get(), SHUT_WR);
    Bytes answer;
    std::array<std::uint8_t, 4096> block{};
    for (ssize_t count = 0; (count = recv(socket.Get(), block.data(), block.size(), 0)) > 0;)
        CByteWriter(answer).Append(ByteView(block).first(count));
    return answer;
}
