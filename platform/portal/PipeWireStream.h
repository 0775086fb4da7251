#pragma once

#include <cstdint>
#include <memory>

#include "platform/portal/StreamFrame.h"
#include "platform/posix/FileDescriptor.h"

struct pw_thread_loop;

/// Our own stream of a screen-cast node, in shared memory, on a thread of PipeWire's. Whatever it brings
/// goes into the frame it is given, which outlives it. Made and ended on one thread at a time.
class CPipeWireStream {
public:
    struct Parts;

    /// Null when the remote cannot be reached or the stream not made.
    static std::unique_ptr<CPipeWireStream> Connect(CFileDescriptor remote, std::uint32_t node, int fps,
                                                    CStreamFrame& frame);
    ~CPipeWireStream();
    CPipeWireStream(const CPipeWireStream&) = delete;
    CPipeWireStream& operator=(const CPipeWireStream&) = delete;

private:
    explicit CPipeWireStream(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> m_parts;
};
