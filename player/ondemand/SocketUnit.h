#pragma once

// What comes in on a CPlayerSocket: frames of the programme server, or a web client's request.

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

struct SocketUnit {
    enum class Kind { Incomplete, Frame, Request, TooLong };

    Kind kind = Kind::Incomplete;
    /// Of a frame: its length with the header, and the header's fields.
    std::size_t length = 0;
    std::uint8_t marker = 0;
    VodCommand command{};
    /// A frame's body up to its first zero byte, or the name that a request asks for, in lower case.
    std::string text;
};

/// The unit with which the bytes begin.
SocketUnit ParseSocketUnit(ByteView received);

/// The frame that asks for a file; empty when the name is too long for a frame.
Bytes MakeVodRequestFrame(std::string_view name);
