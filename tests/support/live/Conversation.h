#pragma once

#include "platform/posix/FileDescriptor.h"
#include "shared/Bytes.h"

/// Either side's share of a plain RTMP handshake.
constexpr std::size_t kHandshakeSize = 1 + 2 * 1536;

/// A client's handshake, followed by its chunks.
Bytes AfterHandshake(ByteView chunks);

void SendAll(const CFileDescriptor& socket, ByteView bytes);
/// Says all that it has to say, and returns all that the other side answers until it closes.
Bytes Converse(const CFileDescriptor& socket, ByteView bytes);
/// Drops what the other side sends, and keeps sending it a byte of `trickle` now and then when that is not
/// empty, until the other side closes. False when it has not closed within the test's patience.
[[nodiscard]] bool WaitUntilClosed(const CFileDescriptor& socket, ByteView trickle = {});
