#pragma once

#include "shared/FrameView.h"

// Copies of a picture of any depth in the pixel forms that file formats ask for. Each replaces what
// `storage` held.

/// Blue, green, red; rows in the order of the source, without padding.
void RegionToBgr24(const FrameView& region, Bytes& storage);

/// Alpha 255, red, green, blue; rows in the order of the source, without padding.
void CopyRegionArgb(const FrameView& region, Bytes& storage);

/// The runs of equal neighbours among four-byte pixels.
std::size_t CountRuns(ByteView pixels);
