#include "platform/portal/StreamFrame.h"

void CStreamFrame::Lay(const StreamPicture& picture, std::span<const Rect> damage) {
    if (!picture.Fits()) return;
    const Rect whole{0, 0, picture.width, picture.height};
    const std::scoped_lock lock(m_lock);
    if (m_frame.width != picture.width || m_frame.height != picture.height) {
        m_frame = FrameView::Allocate(m_bytes, picture.width, picture.height, 32);
        m_changes.clear();
        damage = {};
    }
    if (damage.empty()) {
        CopyPixels(picture, whole, m_frame);
        AddChange(whole);
        return;
    }
    for (const Rect& box : damage) {
        const Rect inside = box.Intersected(whole);
        if (inside.IsEmpty()) continue;
        CopyPixels(picture, inside, m_frame.Part(inside));
        AddChange(inside);
    }
}

void CStreamFrame::AddChange(const Rect& box) {
    if (m_changes.size() < kMostBoxes) {
        m_changes.push_back(box);
        return;
    }
    Rect all = box;
    for (const Rect& earlier : m_changes) all = all.United(earlier);
    m_changes.assign(1, all);
}

void CStreamFrame::SetCursor(bool visible, Point position) {
    const std::scoped_lock lock(m_lock);
    m_cursorVisible = visible;
    m_cursorAt = position;
}

void CStreamFrame::SetCursorShape(CursorImage shape) {
    const std::scoped_lock lock(m_lock);
    m_shape = std::move(shape);
    m_shapeIsNew = true;
}

void CStreamFrame::Reset() {
    const std::scoped_lock lock(m_lock);
    m_frame = {};
    m_bytes = Bytes();
    m_changes.clear();
    m_ended = false;
    m_cursorVisible = false;
}

void CStreamFrame::End() {
    const std::scoped_lock lock(m_lock);
    m_ended = true;
}

bool CStreamFrame::Ended() const {
    const std::scoped_lock lock(m_lock);
    return m_ended;
}

bool CStreamFrame::HasPicture() const {
    const std::scoped_lock lock(m_lock);
    return m_frame.width != 0;
}

Rect CStreamFrame::Bounds() const {
    const std::scoped_lock lock(m_lock);
    return {0, 0, m_frame.width, m_frame.height};
}

bool CStreamFrame::Take(Bytes& storage, FrameView& picture, std::vector<Rect>& boxes) {
    const std::scoped_lock lock(m_lock);
    if (picture.width != m_frame.width || picture.height != m_frame.height) {
        picture = FrameView::Allocate(storage, m_frame.width, m_frame.height, 32);
        m_changes.assign(1, {0, 0, m_frame.width, m_frame.height});
    }
    if (m_changes.empty()) return false;
    for (const Rect& box : m_changes) {
        picture.Part(box).CopyFrom(m_frame.Part(box));
        boxes.push_back(box);
    }
    m_changes.clear();
    return true;
}

Point CStreamFrame::TakeCursor(bool& visible, CursorImage& shape) {
    const std::scoped_lock lock(m_lock);
    visible = m_cursorVisible;
    if (m_shapeIsNew) shape = m_shape;
    m_shapeIsNew = false;
    return m_cursorAt;
}
