#pragma once

#include <optional>

#include "platform/Cursor.h"
#include "platform/portal/StreamPixels.h"
#include "shared/Bytes.h"

/// The cursor as a buffer's metadata describes it.
struct CursorMeta {
    /// Off the shared screen, or hidden.
    bool visible = false;
    /// Of the hot spot, in the stream's pixels.
    Point position;
    /// When the buffer brings a new shape: its pixels, with `serial` left for the caller.
    std::optional<CursorImage> shape;
};

/// The largest cursor that we make room for. Mutter asks for room for 384 x 384 and sends no cursor at all
/// to a stream that offers less.
constexpr int kLargestCursor = 384;

/// Reads a cursor metadata block of PipeWire's layout: an id (0 for none), flags, position, hot spot and
/// where a bitmap lies; then that bitmap's format, size, stride and where its pixels lie, taken as
/// premultiplied. Nullopt when the block is cut short; a bitmap that does not fit, or of a format that
/// `orderOf` does not know, is left out.
std::optional<CursorMeta> ReadCursorMeta(ByteView block, FormatOrder orderOf);
