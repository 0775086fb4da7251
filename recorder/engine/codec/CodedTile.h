#pragma once

#include "recorder/engine/capture/TileRect.h"
#include "shared/Bytes.h"

/// What one KZS2 tile record holds. The payload is never empty nor above kzs2::kMaxTilePayload.
struct CodedTile {
    TileRect box;
    Bytes payload;
};

/// What the tiles of one frame add up to in Flash mode.
struct FlashStrip {
    /// JPEG scan data, without headers and end marker.
    Bytes jpegScan;
    /// The 16 x 16 cells in it, with the one that closes each tile.
    int jpegCells = 0;
    /// The frame's zlib stream of ARGB pixels; CScreenCodec::DeflateFinish ends it.
    Bytes lossless;
    /// The groups of 8 pixels that it inflates to.
    int groups = 0;

    /// Keeps the buffers' memory.
    void Clear() {
        jpegScan.clear();
        lossless.clear();
        jpegCells = groups = 0;
    }
};
