#pragma once

#include "shared/FrameView.h"
#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// The decoded screen without its cursor, grown to whole blocks. It starts out black, and the byte that
/// a 32-bit pixel does not use is 0xFF.
class CDecodedScreen {
public:
    CDecodedScreen(int width, int height);
    CDecodedScreen(const CDecodedScreen&) = delete;
    CDecodedScreen& operator=(const CDecodedScreen&) = delete;

    Rect Bounds() const { return {0, 0, m_view.width, m_view.height}; }
    void Draw(Point corner, const kzs2::Block& block);
    /// Fills a frame of any depth that is no larger than the screen.
    void CopyTo(const FrameView& frame) const;

private:
    Bytes m_storage;
    FrameView m_view;
};
