/*
 * Answers for the cursor's place and shape out of the stream frame's cursor data. Either question
 * refreshes position, visibility and shape together, so neither has to be asked before the other.
 */
#include "platform/portal/PortalCursor.h"

#include "platform/arrow/StandardArrow.h"

namespace {

/// The arrow has 1; the stream's shapes count up from 2.
constexpr std::uint64_t kNoShapeSerial = ~std::uint64_t{0};

}  // namespace

CPortalCursor::CPortalCursor(CStreamFrame& frame)
    : m_frame(frame), m_arrow(DrawStandardArrow()), m_none{.serial = kNoShapeSerial}, m_shape(m_none) {}

Point CPortalCursor::GetCursorPos() {
    m_position = m_frame.TakeCursor(m_visible, m_shape);
    return m_position;
}

const CursorImage& CPortalCursor::GetCursorHandle() {
    m_position = m_frame.TakeCursor(m_visible, m_shape);
    return m_drawnByCompositor || !m_visible ? m_none : m_shape;
}
