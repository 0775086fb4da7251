#pragma once

// What comes in on a CPlayerSocket: frames of the programme server, or a web client's request. Each
// connection speaks one of the two, so that nothing a local program sends to the web server is ever
// taken for a frame of the programme server.

#include <string>

#include "shared/Bytes.h"

constexpr std::size_t kLongestUnit = 40'960;
constexpr std::uint8_t kFrameMarker = 0x7F;

enum class VodCommand : std::uint8_t {
    QuotaExceeded = 0xF0,
    /// Asks for a file's programme address, and brings it.
    Address = 0xF1,
    NoSuchFile = 0xF2,
};

enum class SocketTraffic {
    /// The connection to the programme server.
    Frames,
    /// A web client.
    Http,
};

struct SocketUnit {
    /// TooLong is a frame's, Unanswered a request's: one without a name, or that is not a GET.
    enum class Kind { Incomplete, Frame, Request, TooLong, Unanswered };

    Kind kind = Kind::Incomplete;
    /// Of a frame: its length with the header, and the header's fields.
    std::size_t length = 0;
    std::uint8_t marker = 0;
    VodCommand command{};
    /// A frame's body up to its first zero byte, or the name that a request asks for, in lower case.
    std::string text;
    /// What follows the name's '?', as it came.
    std::string query;
};

/// The unit with which the bytes begin.
SocketUnit ParseSocketUnit(ByteView received, SocketTraffic traffic);

/// The frame that asks for a file; empty when the name is too long for a frame.
Bytes MakeVodRequestFrame(std::string_view name);
