#include "recorder/engine/capture/CursorStamp.h"

CCursorStamp::CCursorStamp(CCursorCapture& cursor, const FrameView& picture) {
    constexpr int kSize = CCursorCapture::kSize;
    cursor.Update();
    const auto [x, y] = cursor.Position();
    m_box = Rect{x, y, x + kSize, y + kSize}.Intersected({0, 0, picture.width, picture.height});
    m_patch = picture.Part(m_box);
    m_saved = {m_storage.data(), kSize * 4, m_patch.width, m_patch.height, m_patch.depth};
    m_saved.CopyFrom(m_patch);
    cursor.Draw(picture);
}
