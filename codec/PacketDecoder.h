#pragma once

#include "codec/CursorSprite.h"
#include "codec/TileReader.h"

/// Turns KZS2 frame packets back into pictures; docs/kzs2.md describes them.
class CPacketDecoder {
public:
    CPacketDecoder(int width, int height) : m_screen(width, height), m_video(width, height) {}

    /// An empty packet changes nothing. After a bad one, all fail until the next key frame.
    [[nodiscard]] bool Decode(ByteView packet);
    /// The screen with its cursor, into a frame of the decoder's size and any depth.
    void Render(const FrameView& frame) const;

private:
    bool ReadRecords(CByteReader& in, int count);
    bool ReadVideoChunk(ByteView chunk);

    CDecodedScreen m_screen;
    CVideoReader m_video;
    CTileReader m_tiles{m_screen, m_video};
    CCursorSprite m_cursor;
    /// The chunks so far of an H.264 picture that has not ended yet.
    Bytes m_videoData;
    bool m_inStep = false;
};
