/*
 * Turns a cursor metadata block into visibility, a position and, when the block brings one, a
 * bitmap in ARGB. ReadCursorMeta reads the fixed head and hands the bitmap's place to ReadShape,
 * which checks the bitmap's numbers before it has ToArgb convert the pixels one by one. A bitmap
 * that fails a check costs only the shape, while a head cut short loses the whole result.
 */
#include "platform/portal/CursorMeta.h"

#include <algorithm>

#include "shared/ByteReader.h"

namespace {

// The head that ReadCursorMeta reads: seven fields of four bytes, 7 * 4 = 28.
constexpr std::size_t kCursorBytes = 28;

struct Bitmap {
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    std::size_t offset = 0;
};

std::int32_t Signed(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

/// 0xAARRGGBB, no colour brighter than its alpha allows.
std::uint32_t ToArgb(ByteView pixel, PixelOrder order) {
    const bool alphaFirst = order == PixelOrder::Xrgb || order == PixelOrder::Xbgr;
    const std::uint8_t alpha = pixel[alphaFirst ? 0 : 3];
    const ByteView colours = pixel.subspan(alphaFirst ? 1 : 0, 3);
    const bool redFirst = order == PixelOrder::Rgbx || order == PixelOrder::Xrgb;
    // With an alpha of 100, a colour of 130 becomes 100 and one of 60 stays.
    const auto clamp = [alpha](std::uint8_t value) { return std::uint32_t{std::min(value, alpha)}; };
    const std::uint32_t red = clamp(colours[redFirst ? 0 : 2]);
    const std::uint32_t blue = clamp(colours[redFirst ? 2 : 0]);
    return std::uint32_t{alpha} << 24 | red << 16 | clamp(colours[1]) << 8 | blue;
}

std::optional<CursorImage> ReadShape(ByteView block, std::size_t at, Point hotSpot, FormatOrder orderOf) {
    // A bitmap that starts below 28 would overlap the head.
    if (at < kCursorBytes || at > block.size()) return std::nullopt;
    CByteReader in(block.subspan(at));
    // Braces evaluate from left to right, so the reads follow the order of the fields in the
    // block.
    const Bitmap bitmap{.format = in.U32Le(),
                        .width = Signed(in.U32Le()),
                        .height = Signed(in.U32Le()),
                        .stride = Signed(in.U32Le()),
                        .offset = in.U32Le()};
    const std::optional<PixelOrder> order = orderOf(bitmap.format);
    // The size is bounded before the stride is compared, so width * 4 cannot overflow; a negative
    // stride fails here too.
    if (!in.Ok() || !order || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > kLargestCursor ||
        bitmap.height > kLargestCursor || bitmap.stride < bitmap.width * 4)
        return std::nullopt;
    const StreamPicture picture{.bytes = block.subspan(at),
                                .offset = bitmap.offset,
                                .stride = bitmap.stride,
                                .width = bitmap.width,
                                .height = bitmap.height,
                                .order = *order};
    if (!picture.Fits()) return std::nullopt;
    CursorImage shape{.width = bitmap.width, .height = bitmap.height, .hotSpot = hotSpot};
    for (int y = 0; y < bitmap.height; ++y) {
        const ByteView row = picture.bytes.subspan(bitmap.offset + y * bitmap.stride, bitmap.width * 4);
        for (int x = 0; x < bitmap.width; ++x) shape.pixels.push_back(ToArgb(row.subspan(x * 4, 4), *order));
    }
    return shape;
}

}  // namespace

std::optional<CursorMeta> ReadCursorMeta(ByteView block, FormatOrder orderOf) {
    CByteReader in(block);
    const std::uint32_t id = in.U32Le();
    in.Skip(4);
    const Point position{Signed(in.U32Le()), Signed(in.U32Le())};
    const Point hotSpot{Signed(in.U32Le()), Signed(in.U32Le())};
    const std::uint32_t bitmapAt = in.U32Le();
    if (!in.Ok()) return std::nullopt;
    CursorMeta meta{.visible = id != 0, .position = position};
    // A cursor without a bitmap has only moved, and the shape stays empty.
    if (id != 0 && bitmapAt != 0) meta.shape = ReadShape(block, bitmapAt, hotSpot, orderOf);
    return meta;
}
