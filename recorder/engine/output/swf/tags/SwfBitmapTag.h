#pragma once

#include "recorder/engine/output/swf/tags/SwfFormat.h"
#include "recorder/engine/output/swf/tags/SwfTag.h"

class CSwfBitmapTag final : public CSwfTag {
public:
    /// DefineBitsJpeg2 takes a JPEG file, which knows its own size. DefineBitsLossless and, with
    /// transparency, DefineBitsLossless2 take a zlib stream of alpha, red, green, blue pixels.
    CSwfBitmapTag(std::uint16_t id, ByteView data, SwfTagCode code, int width, int height);

    ByteView GetData() override { return m_pData; }
};
