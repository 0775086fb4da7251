#pragma once

#include <vector>

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// The smallest box around the pixels of `box` in which two frames differ; empty when there are none.
Rect ShrinkToChangedBox(const FrameView& frame, const FrameView& previous, Rect box);

/// Joins boxes that continue each other, first side by side and then one above the other.
void MergeNeighbours(std::vector<Rect>& boxes);
