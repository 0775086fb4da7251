/*
 * Turns the four pixel sides into twips and packs them left, right, top, bottom at the widest
 * one's width.
 */
#include "recorder/engine/output/swf/tags/SwfRect.h"

#include "recorder/engine/output/swf/tags/SwfBitWriter.h"
#include "recorder/engine/output/swf/tags/SwfFormat.h"

void CSwfRect::Set(float left, float top, float right, float bottom) {
    const auto sides = {ToTwips(left), ToTwips(right), ToTwips(top), ToTwips(bottom)};
    m_encoded.clear();
    CSwfBitWriter(m_encoded).Fields(CSwfBitWriter::SignedWidth(sides), sides);
}
