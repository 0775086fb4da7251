#include "recorder/engine/capture/CursorCapture.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kChannelShifts[] = {0, 8, 16, 24};

std::uint32_t Alpha(std::uint32_t pixel) {
    return pixel >> 24;
}

/// Files know only clear and solid pixels; a cursor's faint shadow counts as clear.
bool IsSolid(std::uint32_t pixel) {
    return Alpha(pixel) >= 128;
}

std::uint32_t Blend(std::uint32_t pixel, std::uint32_t background) {
    std::uint32_t rgb = 0;
    for (const int shift : {0, 8, 16}) {
        const std::uint32_t behind = (background >> shift & 0xFF) * (255 - Alpha(pixel)) / 255;
        rgb |= std::min<std::uint32_t>((pixel >> shift & 0xFF) + behind, 255) << shift;
    }
    return rgb;
}

/// Themes pad their cursors; only what can be seen has to fit into the image.
Rect VisiblePart(const CursorImage& shape) {
    Rect visible;
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            if (Alpha(shape.pixels[y * shape.width + x]) != 0) visible = visible.United({x, y, x + 1, y + 1});
        }
    }
    return visible;
}

std::uint32_t Average(const CursorImage& shape, const Rect& cell) {
    const Rect inside = cell.Intersected({0, 0, shape.width, shape.height});
    std::uint32_t average = 0;
    for (const int shift : kChannelShifts) {
        std::uint32_t sum = 0;
        for (int y = inside.top; y < inside.bottom; ++y) {
            for (int x = inside.left; x < inside.right; ++x)
                sum += shape.pixels[y * shape.width + x] >> shift & 0xFF;
        }
        average |= sum / (cell.Width() * cell.Height()) << shift;
    }
    return average;
}

}  // namespace

void CCursorCapture::Reset() {
    m_position = {};
    m_serial = 0;
    m_arrowOnly = false;
}

bool CCursorCapture::Update() {
    const CursorImage& shape = m_arrowOnly ? m_source.GetArrow() : m_source.GetCursorHandle();
    m_shapeChanged = shape.serial != m_serial;
    if (m_shapeChanged) Render(shape);

    const Point pointer = m_source.GetCursorPos();
    const Point before = m_position;
    m_position = PlaceInCapture(pointer);
    return m_position != before;
}

bool CCursorCapture::UpdateForAvi() {
    return Update() || m_shapeChanged;
}

CCursorCapture::Image CCursorCapture::KeyedImage() const {
    Image image{};
    const FrameView rows = FrameView{image.data(), kSize * 4, kSize, kSize}.Flipped();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t pixel = m_pixels[y * kSize + x];
            rows.SetRgb(x, y, IsSolid(pixel) ? Blend(pixel, kWhite) : kzs2::kCursorKeyColour);
        }
    }
    return image;
}

CCursorCapture::Image CCursorCapture::UseArrowImage() {
    m_arrowOnly = true;
    Update();
    Image image{};
    auto out = image.begin();
    for (const std::uint32_t pixel : m_pixels) {
        const std::uint32_t argb = IsSolid(pixel) ? 0xFF000000 | Blend(pixel, kWhite) : 0;
        for (const int shift : {24, 16, 8, 0}) *out++ = static_cast<std::uint8_t>(argb >> shift);
    }
    return image;
}

void CCursorCapture::Draw(const FrameView& picture) const {
    const auto [left, top] = m_position;
    for (int y = top; y < std::min(top + kSize, picture.height); ++y) {
        for (int x = left; x < std::min(left + kSize, picture.width); ++x) {
            const std::uint32_t pixel = m_pixels[(y - top) * kSize + x - left];
            if (pixel != 0) picture.SetRgb(x, y, Blend(pixel, picture.Rgb(x, y)));
        }
    }
}

void CCursorCapture::Render(const CursorImage& shape) {
    m_serial = shape.serial;
    // The large cursors of dense screens are shrunk by a whole factor rather than cut off.
    const bool fits = shape.width <= kSize && shape.height <= kSize;
    const Rect part = fits ? Rect{0, 0, kSize, kSize} : VisiblePart(shape);
    const int factor = std::max((std::max(part.Width(), part.Height()) + kSize - 1) / kSize, 1);
    m_hotSpot = {(shape.hotSpot.x - part.left) / factor, (shape.hotSpot.y - part.top) / factor};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rect cell = Rect{0, 0, factor, factor}.Moved(part.left + x * factor, part.top + y * factor);
            m_pixels[y * kSize + x] = Average(shape, cell);
        }
    }
}

Point CCursorCapture::PlaceInCapture(Point pointer) const {
    Point tip{pointer.x - m_region.left, pointer.y - m_region.top};
    if (m_scale.Shrinks()) tip = m_scale.ToPicture(tip);
    Point corner{tip.x - m_hotSpot.x, tip.y - m_hotSpot.y};
    if (!m_region.IsEmpty()) {
        // Outside the region the cursor is parked on the last column or row, where it hardly shows.
        const int width = m_scale.Shrinks() ? m_scale.width : m_region.Width();
        const int height = m_scale.Shrinks() ? m_scale.height : m_region.Height();
        const auto place = [](int at, int end) { return at < 0 || at > end ? end - 1 : at; };
        corner = {place(corner.x, width), place(corner.y, height)};
    }
    return {std::max(corner.x, 0), std::max(corner.y, 0)};
}
