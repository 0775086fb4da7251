#pragma once

#include "shared/Rect.h"

/// How the capture area's pixels map onto the recording's picture: one to one, or the area shrunk
/// evenly to fit within the largest picture that a recording holds.
struct PictureScale {
    int areaWidth = 0;
    int areaHeight = 0;
    int width = 0;
    int height = 0;

    /// A picture's width is a multiple of 4. An area that fits grows to that width; a larger one shrinks
    /// to whole 8 x 8 blocks each way, so the tiles cover all of it. The limits are whole blocks too.
    static PictureScale Fit(int areaWidth, int areaHeight, int maxWidth, int maxHeight);

    bool Shrinks() const { return width != areaWidth || height != areaHeight; }

    /// The picture's pixel that shows this pixel of the area; outside the area, outside the picture.
    Point ToPicture(Point inArea) const;
    /// The part of the area that these pixels of the picture show, each column and row rounded outwards.
    Rect ToArea(const Rect& inPicture) const;
    /// The column and row of the area at which those of the picture begin, so that tiles of the picture
    /// divide the area without gaps or overlaps.
    int AreaColumn(int column) const;
    int AreaRow(int row) const;
};
