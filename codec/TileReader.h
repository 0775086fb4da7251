/*
 * Declares the reader that turns tile payloads into blocks on a screen, keeping block memory and
 * inflater state from one payload to the next.
 */
#pragma once

#include "codec/BlockMemory.h"
#include "codec/DecodedScreen.h"
#include "codec/Inflater.h"
#include "codec/JpegScanReader.h"
#include "codec/VideoReader.h"
#include "shared/ByteReader.h"

/// Draws tile payloads. Each depends on all before it, back to the last Reset().
class CTileReader {
public:
    CTileReader(CDecodedScreen& screen, const CVideoReader& video);

    void Reset();
    [[nodiscard]] bool Read(const Rect& box, ByteView payload);

private:
    struct Tile;

    bool ReadMacroblock(Tile& tile, const Rect& area);
    bool ReadBlock(Tile& tile, Point corner, int number);
    const kzs2::Block* ReadExactBlock(kzs2::Code code, CByteReader& operands, Point corner);

    // The screen and the video reader must outlive this object, and the constructor already reads
    // the screen's bounds.
    CDecodedScreen& m_screen;
    const CVideoReader& m_video;
    CBlockMemory m_memory;
    CInflater m_inflater;
    CJpegScanReader m_jpeg;
};
