/*
 * Checks that a stream's picture lies within its buffer and copies boxes of it out as blue, green,
 * red and a fourth byte. CopyPixels() checks no bounds itself, so Fits() must have held and the
 * box must lie inside the picture.
 */
#include "platform/portal/StreamPixels.h"

#include <cstring>

namespace {

constexpr int kBytesPerPixel = 4;

/// Where blue, green and red lie in a pixel of each order.
struct Places {
    int blue;
    int green;
    int red;
};

constexpr Places PlacesOf(PixelOrder order) {
    switch (order) {
    case PixelOrder::Bgrx:
        return {0, 1, 2};
    case PixelOrder::Rgbx:
        return {2, 1, 0};
    case PixelOrder::Xrgb:
        return {3, 2, 1};
    case PixelOrder::Xbgr:
        return {1, 2, 3};
    }
    return {0, 1, 2};
}

void Reorder(const std::uint8_t* from, std::uint8_t* to, int pixels, Places places) {
    for (int x = 0; x < pixels; ++x, from += kBytesPerPixel, to += kBytesPerPixel) {
        to[0] = from[places.blue];
        to[1] = from[places.green];
        to[2] = from[places.red];
        to[3] = 0;
    }
}

}  // namespace

bool StreamPicture::Fits() const {
    if (width <= 0 || height <= 0 || stride < static_cast<std::ptrdiff_t>(width) * kBytesPerPixel)
        return false;
    // The last row needs only its pixels, not a full stride: 100 by 2 pixels with a stride of 512
    // take 512 + 400 = 912 bytes.
    const auto last = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                      static_cast<std::size_t>(width) * kBytesPerPixel;
    // The offset is tested first, so the subtraction cannot wrap below zero.
    return offset <= bytes.size() && last <= bytes.size() - offset;
}

void CopyPixels(const StreamPicture& picture, const Rect& box, const FrameView& into) {
    const Places places = PlacesOf(picture.order);
    const std::uint8_t* first = picture.bytes.data() + picture.offset;
    for (int y = 0; y < box.Height(); ++y) {
        const std::uint8_t* row = first + (box.top + y) * picture.stride + box.left * kBytesPerPixel;
        // Rows already in our order are copied whole, fourth byte included; Reorder() sets that
        // byte to 0.
        if (picture.order == PixelOrder::Bgrx)
            std::memcpy(into.Row(y), row, into.RowBytes());
        else
            Reorder(row, into.Row(y), box.Width(), places);
    }
}
