#include "recorder/engine/output/swf/tags/SwfBitmapTag.h"

namespace {

// An end and a start of image, which old players expect before the real start.
constexpr std::uint32_t kJpegPrefix = 0xFFD9'FFD8;
constexpr int kFormat32Bits = 5;

}  // namespace

CSwfBitmapTag::CSwfBitmapTag(std::uint16_t id, ByteView data, SwfTagCode code, int width, int height)
    : CSwfTag(id) {
    Bytes head;
    CByteWriter out(head);
    out.U16Le(id);
    if (code == SwfTagCode::DefineBitsJpeg2) {
        out.U32Be(kJpegPrefix);
    } else {
        out.U8(kFormat32Bits).U16Le(width).U16Le(height);
    }
    LongTag(m_pData, code, head.size() + data.size()).Append(head).Append(data);
}
