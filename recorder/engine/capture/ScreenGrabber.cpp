#include "recorder/engine/capture/ScreenGrabber.h"

#include <utility>

#include "recorder/engine/capture/ChangedBox.h"
#include "recorder/engine/capture/TileLayout.h"
#include "shared/Arithmetic.h"

namespace {

// Everything is looked at now and then: seldom where the screen reports its changes, often where
// they have to be guessed.
constexpr std::uint32_t kRefreshPeriodMs = 10'000;
constexpr std::uint32_t kGuessingRefreshPeriodMs = 500;
constexpr int kCursorReach = 32;

/// To the codec's macroblocks on the left and top, and to its blocks on the right and bottom.
TileRect Snap(const Rect& box, const TileRect& tile) {
    const Rect inside = box.Intersected(tile.ToRect());
    return TileRect::From(
        {inside.left / 16 * 16, inside.top / 16 * 16, RoundUp(inside.right, 8), RoundUp(inside.bottom, 8)});
}

/// The rows of the boxes, as few bands as there are stretches without a gap.
std::vector<std::pair<int, int>> Bands(std::span<const Rect> boxes) {
    std::vector<std::pair<int, int>> bands;
    for (const Rect& box : boxes) {
        if (!box.IsEmpty()) bands.emplace_back(box.top, box.bottom);
    }
    std::ranges::sort(bands);
    std::vector<std::pair<int, int>> merged;
    for (const auto& band : bands) {
        if (!merged.empty() && band.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, band.second);
        else
            merged.push_back(band);
    }
    return merged;
}

}  // namespace

bool CScreenGrabber::Start(const Rect& region) {
    const Rect area = region.Width() != 0 ? region : m_screen.FullScreen();
    if (area.Width() < 8 || area.Height() < 8) return false;
    m_scale = PictureScale::Fit(area.Width(), area.Height(), kMaxWidth, kMaxHeight);
    if (!m_screen.BeginCapture(m_scale.areaWidth, m_scale.areaHeight)) return false;

    m_rcCapture = Rect{0, 0, m_scale.areaWidth, m_scale.areaHeight}.Moved(area.left, area.top);
    m_picture = FrameView::Allocate(m_bits, m_scale.width, m_scale.height, m_screen.Depth());
    m_scaler.reset();
    if (m_scale.Shrinks()) {
        m_scaler = std::make_unique<CPictureScaler>();
        if (!m_scaler->Setup(m_scale, m_picture.depth)) {
            Stop();
            return false;
        }
    }
    m_dwLastRefresh = m_clock.GetTickCount();
    SetupTiles();
    return true;
}

void CScreenGrabber::Stop() {
    m_screen.EndCapture();
    m_scaler.reset();
    m_picture = {};
    m_bits = Bytes();
}

bool CScreenGrabber::GrabFrame() {
    QueryDirtyRegions();
    const Rect visible = m_screen.Bounds().Moved(-m_rcCapture.left, -m_rcCapture.top);
    for (Watch& watch : m_watches) {
        if (!CopyPending(watch, visible)) return false;
    }
    if (m_scaler && !ScaleChanges()) return false;
    for (std::size_t i = 0; i < GetTileCount(); ++i)
        m_dirty[i] = Snap(std::exchange(m_watches[i].changed, {}), m_tiles[i]);
    return true;
}

void CScreenGrabber::SetupTiles() {
    m_tiles = ComputeTileLayout(m_picture.width, m_picture.height);
    m_dirty.assign(m_tiles.size(), {});
    m_watches.clear();
    for (const TileRect& tile : m_tiles) {
        Rect area = tile.ToRect();
        if (tile.right == m_tiles.back().right) area.right = m_picture.width;
        if (tile.bottom == m_tiles.back().bottom) area.bottom = m_picture.height;
        const Rect inArea{m_scale.AreaColumn(area.left), m_scale.AreaRow(area.top),
                          m_scale.AreaColumn(area.right), m_scale.AreaRow(area.bottom)};
        m_watches.push_back({.tile = area, .area = inArea, .pending = inArea});
    }
}

void CScreenGrabber::QueryDirtyRegions() {
    m_drawnOn.clear();
    const bool reported = m_screen.TakeChanges(m_drawnOn);
    for (const Rect& box : m_drawnOn) MarkWindowDirty(box);

    if (!reported) {
        // What changed a moment ago, and what lies under the cursor, is most likely to change next.
        for (const TileRect& box : m_dirty)
            MarkWindowDirty(m_scale.ToArea(box.ToRect()).Moved(m_rcCapture.left, m_rcCapture.top));
        const auto [x, y] = m_cursor.GetCursorPos();
        MarkWindowDirty({x - kCursorReach, y - kCursorReach, x + kCursorReach + 1, y + kCursorReach + 1});
    }

    const std::uint32_t now = m_clock.GetTickCount();
    if (now - m_dwLastRefresh > (reported ? kRefreshPeriodMs : kGuessingRefreshPeriodMs)) {
        m_dwLastRefresh = now;
        MarkWindowDirty(m_rcCapture);
    }
}

void CScreenGrabber::MarkWindowDirty(const Rect& screenBox) {
    const Rect box = screenBox.Moved(-m_rcCapture.left, -m_rcCapture.top);
    for (Watch& watch : m_watches) watch.pending = watch.pending.United(box.Intersected(watch.area));
}

// The picture, or the full-size area behind it, doubles as the previous frame: a fresh copy is compared
// with it and then laid over it.
bool CScreenGrabber::CopyPending(Watch& watch, const Rect& visible) {
    const Rect box = watch.pending.Intersected(visible);
    if (!box.IsEmpty()) {
        const std::optional<FrameView> fresh = m_screen.Copy(box.Moved(m_rcCapture.left, m_rcCapture.top));
        if (!fresh) return false;
        const FrameView kept = (m_scaler ? m_scaler->Area() : m_picture).Part(box);
        const Rect changed = FindChangedBox(*fresh, kept);
        kept.Part(changed).CopyFrom(fresh->Part(changed));
        if (m_scaler) m_scaler->Update(changed.Moved(box.left, box.top));
        watch.changed = watch.changed.United(changed.Moved(box.left, box.top));
    }
    watch.pending = {};
    return true;
}

// A change of the area reaches a little beyond itself in the picture, into the tiles around it. Only the
// bands of rows that changes reach are scaled, and only what then differs from the picture is reported.
bool CScreenGrabber::ScaleChanges() {
    m_reach.assign(m_watches.size(), {});
    for (const Watch& watch : m_watches) {
        const Rect reach = m_scaler->Reach(watch.changed);
        for (std::size_t i = 0; i < m_watches.size(); ++i)
            m_reach[i] = m_reach[i].United(reach.Intersected(m_watches[i].tile));
    }
    for (const auto& [top, bottom] : Bands(m_reach)) {
        if (!m_scaler->ScaleRows(top, bottom)) return false;
    }
    for (std::size_t i = 0; i < m_watches.size(); ++i) {
        const Rect& box = m_reach[i];
        m_watches[i].changed = {};
        if (box.IsEmpty()) continue;
        const FrameView fresh = m_scaler->Scaled(box);
        const FrameView kept = m_picture.Part(box);
        const Rect changed = FindChangedBox(fresh, kept);
        kept.Part(changed).CopyFrom(fresh.Part(changed));
        m_watches[i].changed = changed.Moved(box.left, box.top);
    }
    return true;
}
