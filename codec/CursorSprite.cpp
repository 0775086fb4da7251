/*
 * Holds the cursor's position and image from the end of a packet and paints them over a finished
 * frame, clipped at its right and lower edges.
 */
#include "codec/CursorSprite.h"

#include <lzo/lzo1x.h>

#include "shared/ByteReader.h"

bool CCursorSprite::Read(ByteView record) {
    if (record.empty()) return true;
    CByteReader in(record);
    m_position = {in.U16Le(), in.U16Le()};
    // A position alone moves the cursor and keeps its image.
    if (in.Remaining() == 0) return in.Ok();

    const ByteView packed = in.Rest();
    lzo_uint size = sizeof m_image;
    const int result = lzo1x_decompress_safe(packed.data(), packed.size(),
                                             reinterpret_cast<lzo_bytep>(m_image.data()), &size, nullptr);
    m_hasImage = result == LZO_E_OK && size == sizeof m_image;
    return m_hasImage;
}

void CCursorSprite::Draw(const FrameView& frame) const {
    if (!m_hasImage) return;
    constexpr int kSize = kzs2::kCursorSize;
    for (int y = 0; y < std::min(kSize, frame.height - m_position.y); ++y) {
        for (int x = 0; x < std::min(kSize, frame.width - m_position.x); ++x) {
            // Row y = 0 is the last one stored. The top byte is masked off so that it cannot spoil
            // the key colour comparison.
            const std::uint32_t rgb = m_image[(kSize - 1 - y) * kSize + x] & 0xFFFFFF;
            if (rgb != kzs2::kCursorKeyColour) frame.SetRgb(m_position.x + x, m_position.y + y, rgb);
        }
    }
}
