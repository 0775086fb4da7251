#pragma once

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// The bounding box of the pixels in which two pictures of one size and depth differ.
Rect FindChangedBox(const FrameView& current, const FrameView& previous);
