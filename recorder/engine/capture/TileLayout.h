#pragma once

#include <vector>

#include "recorder/engine/capture/TileRect.h"

/// Covers a capture with at most kMaxTiles tiles, row by row. Tiles start on multiples of 16 and end
/// on whole 8-pixel blocks, so up to seven columns and rows at the far edges belong to none.
std::vector<TileRect> ComputeTileLayout(int width, int height);
