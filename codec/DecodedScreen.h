#pragma once

#include "shared/FrameView.h"
#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// The decoded screen without its cursor, grown to whole blocks. It starts out black.
class CCanvas {
public:
    CCanvas(int width, int height);
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    Rect Bounds() const { return {0, 0, m_view.width, m_view.height}; }
    void Draw(Point corner, const kzs2::Block& block);
    /// Fills a frame of any depth that is no larger than the canvas.
    void CopyTo(const FrameView& frame) const;

private:
    Bytes m_storage;
    FrameView m_view;
};
