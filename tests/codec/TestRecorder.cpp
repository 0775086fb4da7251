/*
 * Plays the recorder's part: each frame copies the painted screen into a frame buffer, tile by
 * tile, and packs either the whole tiles or just what changed in them. The functions at the end
 * take a packet apart again.
 */
#include "tests/codec/TestRecorder.h"

#include <gtest/gtest.h>

#include "recorder/engine/capture/TileLayout.h"
#include "shared/ByteReader.h"

CTestRecorder::CTestRecorder(int width, int height, int depth)
    : screen(Picture::Filled(width, height, kPaper)),
      m_frame(FrameView::Allocate(m_storage, width, height, depth).Flipped()),
      m_grabbed(Picture::Filled(width, height, 0)) {
    EXPECT_TRUE(m_packer.Setup(width, height, depth));
}

Bytes CTestRecorder::Pack(bool keyFrame) {
    std::vector<TileRect> boxes = ComputeTileLayout(screen.width, screen.height);
    for (TileRect& box : boxes) {
        // Key frames need this too, because it fills `m_frame` and sets what the next delta is
        // compared with.
        const TileRect changed = Grab(box);
        if (!keyFrame) box = changed;
    }
    Bytes packet;
    m_packer.Pack(m_frame, boxes, keyFrame, packet);
    return packet;
}

TileRect CTestRecorder::Grab(const TileRect& tile) {
    Rect changed;
    for (int y = tile.top; y <= tile.bottom; ++y) {
        for (int x = tile.left; x <= tile.right; ++x) {
            m_frame.SetRgb(x, y, screen.At(x, y));
            // Reading back gives the colour at the frame's depth, so a change that is lost there
            // does not count.
            const std::uint32_t grabbed = m_frame.Rgb(x, y);
            // A change at x = 21 widens the box from 16 up to 24.
            if (std::exchange(m_grabbed.At(x, y), grabbed) != grabbed)
                changed = changed.United({x & ~15, y & ~15, (x | 7) + 1, (y | 7) + 1});
        }
    }
    return TileRect::From(changed);
}

std::vector<Record> RecordsOf(const Bytes& packet) {
    CByteReader in(packet);
    std::vector<Record> records(in.U8() & 0x1F);
    for (Record& record : records) {
        // The size counts itself and the box, 2 + 8 bytes, so 30 leaves a payload of 20.
        const std::size_t size = in.U16Le();
        record = {{in.U16Le(), in.U16Le(), in.U16Le(), in.U16Le()}, in.Take(size - 10)};
    }
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0U);
    return records;
}

std::size_t VideoBytes(const Bytes& packet) {
    std::size_t bytes = 0;
    for (const Record& record : RecordsOf(packet)) bytes += record.IsVideo() ? record.payload.size() : 0;
    return bytes;
}
