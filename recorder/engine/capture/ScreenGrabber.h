#pragma once

#include <span>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Screen.h"
#include "recorder/engine/capture/PictureScaler.h"
#include "recorder/engine/capture/TileRect.h"

/// Keeps a picture of the capture area up to date, copying only what may have changed, and tells for
/// each tile which box really did. An area larger than a recording's picture is shrunk evenly to fit,
/// where it changed. Start and Stop come on the UI thread while no capture thread runs.
class CScreenGrabber {
public:
    static constexpr int kMaxWidth = 1600;
    static constexpr int kMaxHeight = 1024;

    CScreenGrabber(CScreen& screen, CCursorSource& cursor, const CClock& clock)
        : m_screen(screen), m_cursor(cursor), m_clock(clock) {}

    /// A region without width stands for the full screen, the primary monitor.
    [[nodiscard]] bool Start(const Rect& region);
    void Stop();

    /// After a failure, the next frame that succeeds reports the changes of both.
    [[nodiscard]] bool GrabFrame();

    const FrameView& Picture() const { return m_picture; }
    /// The part of the screen that is recorded.
    const Rect& CaptureRect() const { return m_rcCapture; }
    /// How the capture area maps onto the picture.
    const PictureScale& Scale() const { return m_scale; }
    int GetBitDepth() const { return m_picture.depth; }
    std::size_t GetTileCount() const { return m_tiles.size(); }
    std::span<const TileRect> Tiles() const { return m_tiles; }
    /// For each tile: all zero, or a box that starts on multiples of 16 and ends on a whole 8 x 8 block.
    std::span<const TileRect> GetDirtyRects() const { return m_dirty; }

private:
    /// What is known of one tile between frames. Copies and their changes are in the capture area's
    /// coordinates, which are the picture's unless it shrinks the area.
    struct Watch {
        /// The tile, with the edge pixels beside it that belong to none but still show in the picture.
        Rect tile;
        /// What of the area the tile shows.
        Rect area;
        Rect pending;
        Rect changed;
    };

    void SetupTiles();
    void QueryDirtyRegions();
    void MarkWindowDirty(const Rect& screenBox);
    [[nodiscard]] bool CopyPending(Watch& watch, const Rect& visible);
    [[nodiscard]] bool ScaleChanges();

    CScreen& m_screen;
    CCursorSource& m_cursor;
    const CClock& m_clock;

    Rect m_rcCapture;
    PictureScale m_scale;
    /// Only while the picture shrinks the area; it holds the area at full size.
    std::unique_ptr<CPictureScaler> m_scaler;
    Bytes m_bits;
    FrameView m_picture;
    std::vector<TileRect> m_tiles;
    std::vector<TileRect> m_dirty;
    std::vector<Watch> m_watches;
    std::vector<Rect> m_drawnOn;
    std::vector<Rect> m_reach;
    std::uint32_t m_dwLastRefresh = 0;
};
