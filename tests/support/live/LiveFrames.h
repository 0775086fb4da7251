#pragma once

// Single stream frames and tags, for tests that make up a stream of their own.

#include <string_view>

#include "player/live/LiveTag.h"
#include "player/live/StreamFrame.h"

Bytes MakeFrame(FrameType type, ByteView body);
Bytes MakeTag(TagType type, std::uint32_t step, ByteView data);
/// `text` is "sender\nnumber\nline".
Bytes MakeTextPacket(std::string_view text);
/// The first frame is a key-frame fragment if the tag holds a key frame.
std::vector<Bytes> FragmentTag(ByteView tag, std::size_t longestBody = 8000);
