#pragma once

#include "recorder/engine/capture/CursorCapture.h"

/// Keeps the cursor painted into a picture for as long as it lives, for formats that have no cursor of
/// their own. The picture is the grabber's, which compares the next screen copy with it.
class CCursorStamp {
public:
    /// Updates the cursor first.
    CCursorStamp(CCursorCapture& cursor, const FrameView& picture);
    CCursorStamp(const CCursorStamp&) = delete;
    CCursorStamp& operator=(const CCursorStamp&) = delete;
    ~CCursorStamp() { m_patch.CopyFrom(m_saved); }

    /// What the cursor covers; empty when it lies outside the picture.
    const Rect& Box() const { return m_box; }

private:
    Rect m_box;
    CCursorCapture::Image m_storage;
    FrameView m_patch;
    FrameView m_saved;
};
