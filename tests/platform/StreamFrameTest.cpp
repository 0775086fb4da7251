/*
 * Feeds hand-made screen buffers and cursor blocks to the portal's readers and checks what comes
 * out. A buffer goes in through Lay, with the compositor's damage or none, and Take then brings
 * the caller's own copy up to date and lists the boxes that changed. That copy lives on between
 * calls, so a test must use one Taken with one CStreamFrame from start to end. ReadCursorMeta
 * stands apart and keeps nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/portal/CursorMeta.h"
#include "platform/portal/StreamFrame.h"
#include "shared/ByteWriter.h"

namespace {

// The three channels differ from each other, so a wrong order of bytes cannot give the same
// colour.
constexpr std::uint32_t kRed = 0xC01020;
constexpr std::uint32_t kGreen = 0x10C020;

/// A stream's buffer of one colour in the given order, with `pad` bytes after each row and `offset`
/// bytes before the first.
struct Buffer {
    Bytes bytes;
    // Looks into `bytes` instead of holding a copy: what Paint changes later is seen by the next
    // Lay of the same picture.
    StreamPicture picture;

    Buffer(int width, int height, PixelOrder order, std::uint32_t rgb, std::size_t pad = 0,
           std::size_t offset = 0) {
        const auto stride = static_cast<std::ptrdiff_t>(width * 4 + pad);
        // Padding and lead-in get a value found in neither colour, so a row read from the wrong
        // place shows.
        bytes.assign(offset + stride * height, 0xEE);
        picture = {.bytes = bytes,
                   .offset = offset,
                   .stride = stride,
                   .width = width,
                   .height = height,
                   .order = order};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) Paint(x, y, rgb);
        }
    }

    void Paint(int x, int y, std::uint32_t rgb) {
        // Each assignment keeps the low eight bits: 0xC01020 gives C0, 10 and 20.
        const std::uint8_t red = rgb >> 16, green = rgb >> 8, blue = rgb;
        std::uint8_t* pixel = bytes.data() + picture.offset + y * picture.stride + x * 4;
        const std::array<std::uint8_t, 4> laid = [&]() -> std::array<std::uint8_t, 4> {
            switch (picture.order) {
            case PixelOrder::Bgrx:
                return {blue, green, red, 0xFF};
            case PixelOrder::Rgbx:
                return {red, green, blue, 0xFF};
            case PixelOrder::Xrgb:
                return {0xFF, red, green, blue};
            case PixelOrder::Xbgr:
                return {0xFF, blue, green, red};
            }
            return {};
        }();
        std::ranges::copy(laid, pixel);
    }
};

// Keeps the storage from one Take to the next. As only the changed boxes are copied, everything
// outside them is still what an earlier Take left there.
struct Taken {
    Bytes storage;
    FrameView picture;
    std::vector<Rect> boxes;
    bool any = false;

    void From(CStreamFrame& frame) {
        // Emptied first, so that what is in it afterwards came from this call.
        boxes.clear();
        any = frame.Take(storage, picture, boxes);
    }
};

TEST(PortalFrame, EveryOrderAndStrideBecomesOurPixels) {
    for (const PixelOrder order : {PixelOrder::Bgrx, PixelOrder::Rgbx, PixelOrder::Xrgb, PixelOrder::Xbgr}) {
        SCOPED_TRACE(static_cast<int>(order));
        // A row takes 5 * 4 + 12 = 32 bytes and the first begins at 64, so neither the width nor
        // the start of the bytes can stand in for stride and offset.
        Buffer buffer(5, 3, order, kRed, 12, 64);
        buffer.Paint(4, 2, kGreen);
        CStreamFrame frame;
        frame.Lay(buffer.picture, {});
        Taken taken;
        taken.From(frame);
        ASSERT_TRUE(taken.any);
        EXPECT_EQ(taken.boxes, std::vector<Rect>{Rect(0, 0, 5, 3)});
        ASSERT_EQ(taken.picture.width, 5);
        EXPECT_EQ(taken.picture.Rgb(0, 0), kRed);
        EXPECT_EQ(taken.picture.Rgb(3, 2), kRed);
        EXPECT_EQ(taken.picture.Rgb(4, 2), kGreen);
    }
}

TEST(PortalFrame, AHeaderThatReachesPastItsBytesIsIgnored) {
    Buffer buffer(4, 4, PixelOrder::Bgrx, kRed);
    const std::size_t size = buffer.bytes.size();
    // The buffer has 4 rows of 16 bytes, 64 in all. Five rows would need 80, an offset of 4 would
    // end at 68, a stride of 12 is less than a row, and an offset of 65 leaves a negative rest,
    // which would wrap round in unsigned arithmetic.
    const std::array<std::pair<const char*, std::function<void(StreamPicture&)>>, 4> wrongs = {{
        {"a row too many", [](StreamPicture& picture) { picture.height = 5; }},
        {"the rows moved on", [](StreamPicture& picture) { picture.offset = 4; }},
        {"a stride shorter than a row", [](StreamPicture& picture) { picture.stride = 12; }},
        {"an offset beyond the end", [size](StreamPicture& picture) { picture.offset = size + 1; }},
    }};
    for (const auto& [what, spoil] : wrongs) {
        StreamPicture wrong = buffer.picture;
        spoil(wrong);
        CStreamFrame frame;
        frame.Lay(wrong, {});
        Taken taken;
        taken.From(frame);
        EXPECT_FALSE(frame.HasPicture()) << what;
        EXPECT_TRUE(taken.boxes.empty()) << what;
    }
}

// The compositor's damage is all that is copied, so a still screen, which brings no buffers, costs
// nothing, and a small change costs only its box.
TEST(PortalFrame, OnlyTheDamageIsTakenAndNothingWhenNothingCame) {
    CStreamFrame frame;
    Buffer first(64, 32, PixelOrder::Bgrx, kRed);
    frame.Lay(first.picture, {});
    Taken taken;
    taken.From(frame);

    // Nothing was laid since the last Take, so there is nothing to hand out.
    taken.From(frame);
    EXPECT_FALSE(taken.any);
    EXPECT_TRUE(taken.boxes.empty());

    Buffer second(64, 32, PixelOrder::Bgrx, kGreen);
    // The second box reaches past the 64 x 32 picture and has to come back cut to it. Right and
    // bottom are exclusive: column 16 stays red beside the first box.
    const std::vector<Rect> damage = {{8, 4, 16, 12}, {60, 30, 80, 40}};
    frame.Lay(second.picture, damage);
    taken.From(frame);
    EXPECT_EQ(taken.boxes, (std::vector<Rect>{{8, 4, 16, 12}, {60, 30, 64, 32}}));
    EXPECT_EQ(taken.picture.Rgb(8, 4), kGreen);
    EXPECT_EQ(taken.picture.Rgb(63, 31), kGreen);
    EXPECT_EQ(taken.picture.Rgb(16, 4), kRed) << "copied beyond the damage";
    EXPECT_EQ(taken.picture.Rgb(0, 0), kRed) << "copied beyond the damage";
}

// A compositor without damage metadata sends whole pictures, also where little or nothing changed.
TEST(PortalFrame, WithoutDamageOnlyWhatDiffersIsTaken) {
    CStreamFrame frame;
    Buffer buffer(200, 100, PixelOrder::Xbgr, kRed);
    frame.Lay(buffer.picture, {});
    Taken taken;
    taken.From(frame);

    frame.Lay(buffer.picture, {});
    taken.From(frame);
    EXPECT_FALSE(taken.any) << "the same picture again";

    buffer.Paint(70, 40, kGreen);
    buffer.Paint(199, 99, kGreen);
    frame.Lay(buffer.picture, {});
    taken.From(frame);
    // The comparison goes by squares of 64 pixels, cut at the picture's edge. Pixel (70, 40) lies
    // in the square from (64, 0); pixel (199, 99) lies in the one from (192, 64), which ends at
    // 200 and 100.
    EXPECT_EQ(taken.boxes, (std::vector<Rect>{{64, 0, 128, 64}, {192, 64, 200, 100}}));
    EXPECT_EQ(taken.picture.Rgb(70, 40), kGreen);
    EXPECT_EQ(taken.picture.Rgb(199, 99), kGreen);
}

TEST(PortalFrame, ManyBoxesBecomeOneAndANewSizeIsAllNew) {
    CStreamFrame frame;
    Buffer buffer(64, 64, PixelOrder::Rgbx, kRed);
    frame.Lay(buffer.picture, {});
    Taken taken;
    taken.From(frame);
    std::vector<Rect> damage;
    // Forty boxes along the diagonal, more than the 32 that may come out. However they are joined,
    // together they must still cover 0 to 40 both ways.
    for (int i = 0; i < 40; ++i) damage.push_back({i, i, i + 1, i + 1});
    frame.Lay(buffer.picture, damage);
    taken.From(frame);
    ASSERT_LE(taken.boxes.size(), 32U);
    Rect all;
    for (const Rect& box : taken.boxes) all = all.United(box);
    EXPECT_EQ(all, Rect(0, 0, 40, 40));

    Buffer larger(80, 48, PixelOrder::Rgbx, kGreen);
    // The damage names a single pixel, but the size is new, so the older contents are no use and
    // the whole picture must be taken.
    frame.Lay(larger.picture, std::vector<Rect>{{0, 0, 1, 1}});
    taken.From(frame);
    EXPECT_EQ(frame.Bounds(), Rect(0, 0, 80, 48));
    EXPECT_EQ(taken.boxes, std::vector<Rect>{Rect(0, 0, 80, 48)});
    EXPECT_EQ(taken.picture.Rgb(79, 47), kGreen);
}

// Knows the one format 11; any other number, such as the 12 below, has no order, and the shape is
// then left out.
std::optional<PixelOrder> TestOrder(std::uint32_t format) {
    return format == 11 ? std::optional(PixelOrder::Rgbx) : std::nullopt;
}

/// A cursor block: the cursor, then a bitmap of `width` x 1 right behind it.
Bytes CursorBlock(std::uint32_t id, std::uint32_t format, int width, std::size_t cut = 0) {
    Bytes block;
    CByteWriter out(block);
    // The seven fields take 28 bytes, which is why the last of them, the place of the bitmap, is
    // 28. The bitmap's own five take 20, the distance from there to its pixels.
    for (const std::uint32_t field : {id, 0U, 100U, 50U, 3U, 4U, 28U}) out.U32Le(field);
    for (const std::uint32_t field :
         {format, static_cast<std::uint32_t>(width), 1U, static_cast<std::uint32_t>(width * 4), 20U})
        out.U32Le(field);
    for (int x = 0; x < width; ++x) {
        // Red, green, blue and alpha, the green brighter than its alpha allows.
        for (const std::uint8_t byte : {0x40, 0xF0, 0x00, 0x80}) out.U8(byte);
    }
    block.resize(block.size() - cut);
    return block;
}

TEST(CursorMeta, ReadsPlaceAndShapeAndLeavesOutWhatDoesNotFit) {
    const std::optional<CursorMeta> whole = ReadCursorMeta(CursorBlock(7, 11, 2), TestOrder);
    ASSERT_TRUE(whole && whole->shape);
    EXPECT_TRUE(whole->visible);
    EXPECT_EQ(whole->position, Point(100, 50));
    EXPECT_EQ(whole->shape->hotSpot, Point(3, 4));
    // The bytes 40 F0 00 80 become 80 40 80 00, alpha first, with the green brought down from F0
    // to the alpha's 80.
    EXPECT_EQ(whole->shape->pixels, (std::vector<std::uint32_t>{0x80408000, 0x80408000}));

    // One byte less cuts into the last pixel. The shape is dropped, but the cursor's place is
    // still reported.
    const std::optional<CursorMeta> cutShape = ReadCursorMeta(CursorBlock(7, 11, 2, 1), TestOrder);
    ASSERT_TRUE(cutShape);
    EXPECT_FALSE(cutShape->shape);
    EXPECT_FALSE(ReadCursorMeta(CursorBlock(7, 12, 2), TestOrder)->shape) << "an unknown format";
    EXPECT_FALSE(ReadCursorMeta(CursorBlock(0, 11, 2), TestOrder)->visible);
    // One byte short of the 28 that the cursor's own fields take, so not even a place can be read.
    EXPECT_FALSE(ReadCursorMeta(ByteView(CursorBlock(7, 11, 2)).first(27), TestOrder));
}

}  // namespace
