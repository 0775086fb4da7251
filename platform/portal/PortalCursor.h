#pragma once

#include "platform/Cursor.h"
#include "platform/portal/StreamFrame.h"

/// The cursor of a cast, from its metadata. Where the compositor draws the cursor into the picture itself,
/// or the cursor is off the shared screen, its shape is empty, so that none is drawn twice. The capture
/// thread uses it, and the UI thread while none runs.
class CPortalCursor final : public CCursorSource {
public:
    explicit CPortalCursor(CStreamFrame& frame);

    /// For the next cast.
    void SetDrawnByCompositor(bool drawn) { m_drawnByCompositor = drawn; }

    Point GetCursorPos() override;
    const CursorImage& GetCursorHandle() override;
    const CursorImage& GetArrow() override { return m_arrow; }

private:
    CStreamFrame& m_frame;
    bool m_drawnByCompositor = false;
    bool m_visible = false;
    Point m_position;
    const CursorImage m_arrow;
    const CursorImage m_none;
    CursorImage m_shape;
};
