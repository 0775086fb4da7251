#include "recorder/engine/capture/TileLayout.h"

#include "shared/Arithmetic.h"

namespace {

constexpr int kTilesEachWay = 4;
constexpr int kLeastTileWidth = 320;
constexpr int kLeastTileHeight = 240;

int TileSize(int captureSize, int least) {
    return RoundUp(std::min(std::max(captureSize / kTilesEachWay, least), captureSize), 16);
}

}  // namespace

std::vector<TileRect> ComputeTileLayout(int width, int height) {
    const int tileWidth = TileSize(width, kLeastTileWidth);
    const int tileHeight = TileSize(height, kLeastTileHeight);
    const Rect blocks{0, 0, width / 8 * 8, height / 8 * 8};

    std::vector<TileRect> tiles;
    for (int top = 0; top < blocks.bottom; top += tileHeight) {
        for (int left = 0; left < blocks.right && tiles.size() < kMaxTiles; left += tileWidth) {
            tiles.push_back(
                TileRect::From(blocks.Intersected({left, top, left + tileWidth, top + tileHeight})));
        }
    }
    return tiles;
}
