#pragma once

// The unit of live data: the broadcaster makes it and Quelm carries it unchanged.

#include <cstddef>

#include "shared/Bytes.h"

enum class FrameType : std::uint8_t {
    StreamHeader = 0x8E,
    /// The first fragment of a tag that holds a key frame; a late reader starts here.
    KeyFragment = 0x89,
    /// The first fragment of any other tag.
    TagFragment = 0x68,
    Continuation = 0x7C,
};

struct StreamFrameHeader {
    static constexpr std::size_t kSize = 4;

    std::uint16_t bodyLength = 0;
    /// The XOR of the body's bytes.
    std::uint8_t check = 0;
    FrameType type{};

    /// Fields that the bytes are too short for are zero.
    static StreamFrameHeader Of(ByteView frame);
    std::size_t FrameLength() const { return kSize + bodyLength; }
};

/// What follows the header.
ByteView FrameBody(ByteView frame);

std::uint8_t CheckByte(ByteView body);

/// A fragment whose check byte is wrong. Frames of other types are not checked.
bool IsDamagedFragment(ByteView frame);

/// The player's FrameClassifier, with which Quelm finds key frames and the stream header.
int ClassifyStreamFrame(const unsigned char* header, int* frameLength);
