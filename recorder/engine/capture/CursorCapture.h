#pragma once

#include <array>

#include "platform/Cursor.h"
#include "recorder/engine/capture/PictureScale.h"
#include "shared/FrameView.h"
#include "shared/Kzs2Format.h"

/// The cursor as recordings hold it: a 32 x 32 image and the place of its top-left corner in capture
/// coordinates. Used on the capture thread, and on the UI thread before that one starts.
class CCursorCapture {
public:
    static constexpr int kSize = kzs2::kCursorSize;
    using Image = std::array<std::uint8_t, kSize * kSize * 4>;

    explicit CCursorCapture(CCursorSource& source) : m_source(source) {}

    /// An empty rectangle stands for the full screen. Where the picture shrinks the capture area, the hot
    /// spot lands where the pointer is in the picture, and the shape keeps its size.
    void SetCaptureRect(const Rect& region, const PictureScale& scale = {}) {
        m_region = region;
        m_scale = scale;
    }
    /// Forgets the shape and the place, so that the next update reports both.
    void Reset();

    /// Follows the cursor; true when it moved.
    bool Update();
    /// Follows the cursor; true when it moved or changed its shape.
    bool UpdateForAvi();

    Point Position() const { return m_position; }
    /// Whether the last update found a new shape.
    bool ShapeChanged() const { return m_shapeChanged; }

    /// The current shape: rows bottom to top, pixels blue, green, red, 0; the key colour is transparent.
    Image KeyedImage() const;
    /// The standard arrow: rows top to bottom, pixels alpha, red, green, blue; alpha 255 or all zero.
    /// From here on positions are those of the arrow's corner, until the next Reset().
    Image UseArrowImage();

    /// Blends the current shape into the picture at the current position.
    void Draw(const FrameView& picture) const;

private:
    void Render(const CursorImage& shape);
    Point PlaceInCapture(Point pointer) const;

    CCursorSource& m_source;
    Rect m_region;
    PictureScale m_scale;
    Point m_position;
    Point m_hotSpot;
    std::uint64_t m_serial = 0;
    bool m_shapeChanged = false;
    bool m_arrowOnly = false;
    /// As in CursorImage.
    std::array<std::uint32_t, kSize * kSize> m_pixels{};
};
