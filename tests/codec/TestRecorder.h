#pragma once

#include "recorder/engine/codec/FramePacker.h"
#include "tests/codec/Paint.h"

/// Packs what is painted on `screen`, with the boxes that a grabber would report.
class CTestRecorder {
public:
    CTestRecorder(int width, int height, int depth = 32);

    Bytes KeyFrame() { return Pack(true); }
    Bytes DeltaFrame() { return Pack(false); }
    /// The screen as the last frame had it: at the recorder's depth, and black outside the tiles.
    const Picture& Grabbed() const { return m_grabbed; }

    Picture screen;

private:
    Bytes Pack(bool keyFrame);
    TileRect Grab(const TileRect& tile);

    CFramePacker m_packer;
    Bytes m_storage;
    FrameView m_frame;
    Picture m_grabbed;
};

struct Record {
    TileRect box;
    ByteView payload;

    bool IsVideo() const { return box.left == 10'000; }
};

std::vector<Record> RecordsOf(const Bytes& packet);
/// The H.264 bytes in a packet.
std::size_t VideoBytes(const Bytes& packet);
