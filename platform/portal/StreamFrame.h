#pragma once

#include <mutex>
#include <vector>

#include "platform/Cursor.h"
#include "platform/portal/StreamPixels.h"

/// The latest picture of a stream, and what changed in it since it was last taken. PipeWire's thread lays
/// buffers in; the capture thread takes the changes out. Everything goes under one lock.
class CStreamFrame {
public:
    /// Only the damaged boxes are copied. Without damage, only what differs from the last picture is. A
    /// picture of another size starts the frame anew.
    void Lay(const StreamPicture& picture, std::span<const Rect> damage);
    void SetCursor(bool visible, Point position);
    void SetCursorShape(CursorImage shape);
    /// For a new stream: no picture, no cursor, not ended.
    void Reset();
    /// The stream is over; nothing more will come.
    void End();

    bool Ended() const;
    /// Whether a picture has come.
    bool HasPicture() const;
    Rect Bounds() const;

    /// Brings `picture` (held in `storage`) up to date, and appends the boxes that changed since the
    /// last call. False when nothing came since.
    bool Take(Bytes& storage, FrameView& picture, std::vector<Rect>& boxes);
    /// The shape is copied out only when it is new.
    Point TakeCursor(bool& visible, CursorImage& shape);

private:
    /// Beyond this many boxes, they are one.
    static constexpr std::size_t kMostBoxes = 32;

    void LayWhatDiffers(const StreamPicture& picture);
    void AddChange(const Rect& box);

    mutable std::mutex m_lock;
    Bytes m_bytes;
    FrameView m_frame;
    /// One row of a picture in our order, to compare.
    Bytes m_row;
    std::vector<Rect> m_changes;
    bool m_ended = false;
    bool m_cursorVisible = false;
    Point m_cursorAt;
    CursorImage m_shape;
    bool m_shapeIsNew = false;
};
