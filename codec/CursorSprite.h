#pragma once

#include "shared/FrameView.h"
#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// The recorded cursor. It is invisible until its first image arrives.
class CCursorSprite {
public:
    /// Takes what follows a packet's records: nothing, a position, or a position and an image.
    [[nodiscard]] bool Read(ByteView record);
    void Draw(const FrameView& frame) const;

private:
    Point m_position;
    bool m_hasImage = false;
    /// The lowest row first.
    std::array<std::uint32_t, kzs2::kCursorSize * kzs2::kCursorSize> m_image{};
};
