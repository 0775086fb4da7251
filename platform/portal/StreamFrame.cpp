/*
 * Keeps one current copy of a stream's picture and a list of the boxes that changed since the last
 * take. Lay() copies in the damaged boxes, or finds them by comparison when none are given; what
 * it copies is noted through AddChange(), and Take() hands those pixels on and empties the list.
 * The cursor and the end flag travel beside the picture. The private helpers take no lock, as
 * Lay() already holds it.
 */
#include "platform/portal/StreamFrame.h"

#include <algorithm>
#include <cstring>

namespace {

/// The side of the squares in which a picture without damage is compared with the last.
constexpr int kSquare = 64;

}  // namespace

void CStreamFrame::Lay(const StreamPicture& picture, std::span<const Rect> damage) {
    if (!picture.Fits()) return;
    const Rect whole{0, 0, picture.width, picture.height};
    const std::scoped_lock lock(m_lock);
    if (m_frame.width != picture.width || m_frame.height != picture.height) {
        m_frame = FrameView::Allocate(m_bytes, picture.width, picture.height, 32);
        // Boxes noted for the old size could reach outside the new frame, and the whole picture is
        // noted anyway.
        m_changes.clear();
        CopyPixels(picture, whole, m_frame);
        AddChange(whole);
        return;
    }
    if (damage.empty()) {
        LayWhatDiffers(picture);
        return;
    }
    for (const Rect& box : damage) {
        // Damage that reaches past the picture is cut to it, so neither side of the copy leaves
        // its pixels.
        const Rect inside = box.Intersected(whole);
        if (inside.IsEmpty()) continue;
        CopyPixels(picture, inside, m_frame.Part(inside));
        AddChange(inside);
    }
}

// Without the compositor's damage, each band of squares is compared with the last picture, and only the
// stretch of it that changed is laid in and handed on, as a still screen would otherwise cost a copy of all
// of itself for every frame that a compositor sends.
void CStreamFrame::LayWhatDiffers(const StreamPicture& picture) {
    const FrameView row = FrameView::Allocate(m_row, picture.width, 1, 32);
    for (int top = 0; top < picture.height; top += kSquare) {
        const int bottom = std::min(top + kSquare, picture.height);
        // The stretch starts out inverted, so the first square that differs sets both ends, and a
        // band without one is skipped below.
        int left = picture.width;
        int right = 0;
        for (int y = top; y < bottom; ++y) {
            CopyPixels(picture, {0, y, picture.width, y + 1}, row);
            for (int x = 0; x < picture.width; x += kSquare) {
                // A square already inside the stretch is copied for the band's full height, so
                // comparing it again gains nothing. Equal squares between two changed ones go
                // along: changes at x = 0 and x = 128 give 0 to 192.
                if (x >= left && x + kSquare <= right) continue;
                const int end = std::min(x + kSquare, picture.width);
                if (std::memcmp(row.At(x, 0), m_frame.At(x, y), static_cast<std::size_t>(end - x) * 4) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, end);
            }
        }
        if (left >= right) continue;
        const Rect changed{left, top, right, bottom};
        CopyPixels(picture, changed, m_frame.Part(changed));
        AddChange(changed);
    }
}

void CStreamFrame::AddChange(const Rect& box) {
    if (m_changes.size() < kMostBoxes) {
        m_changes.push_back(box);
        return;
    }
    // With 32 boxes held, the 33rd turns them all into the one box around them. It may cover
    // unchanged pixels but misses no change.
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
    // A picture of another size holds nothing to build on, so the whole frame replaces the noted
    // boxes. Otherwise only those are copied, and the caller must keep its picture between calls.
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
    // Without a new shape the caller's own is left untouched.
    if (m_shapeIsNew) shape = m_shape;
    m_shapeIsNew = false;
    return m_cursorAt;
}
