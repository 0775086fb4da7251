#pragma once

// The stream frames that a broadcaster makes.

#include <string_view>

#include "player/live/LiveTag.h"
#include "player/live/StreamFrame.h"

Bytes MakeFrame(FrameType type, ByteView body);
Bytes MakeTag(TagType type, std::uint32_t step, ByteView data);
/// `text` is "sender\nnumber\nline".
Bytes MakeTextPacket(std::string_view text);
/// The first frame is a key-frame fragment if the tag holds a key frame.
std::vector<Bytes> FragmentTag(ByteView tag, std::size_t longestBody = 8000);

/// An H.264 FLV file as a live programme.
struct LiveStream {
    struct Frame {
        /// Milliseconds from the start of the file.
        std::uint32_t time = 0;
        Bytes bytes;
    };

    Bytes header;
    /// They begin with a key frame, so they can be sent in a loop.
    std::vector<Frame> frames;
    std::uint32_t duration = 0;

    /// The header tells the picture's size as it is given here.
    static LiveStream FromFlv(ByteView file, int width, int height);
};
