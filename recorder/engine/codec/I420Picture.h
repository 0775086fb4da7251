#pragma once

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// A top-down picture in three planes: Y, then U and V at half the width and half the height.
class CI420Picture {
public:
    enum Plane { Y, U, V };

    CI420Picture() = default;
    /// Width and height are even. The picture starts out grey.
    CI420Picture(int width, int height);

    int Width(Plane plane = Y) const { return plane == Y ? m_width : m_width / 2; }
    int Height(Plane plane = Y) const { return plane == Y ? m_height : m_height / 2; }
    std::uint8_t* Row(Plane plane, int y) { return &m_samples[Offset(plane, y)]; }
    const std::uint8_t* Row(Plane plane, int y) const { return &m_samples[Offset(plane, y)]; }

    void FillGrey();
    /// To BT.601 with studio range, from a picture that is at least as large. The box has even edges.
    void ConvertFrom(const FrameView& picture, const Rect& box);

private:
    std::size_t Offset(Plane plane, int y) const {
        const std::size_t quarters = plane == Y ? 0 : 3 + plane;
        return quarters * Width(U) * Height(U) + static_cast<std::size_t>(y) * Width(plane);
    }

    int m_width = 0;
    int m_height = 0;
    Bytes m_samples;
};
